/* The program's version, shared by the version resource and anything else that
   names it. The program's own texts call it 2.1 (menu, info box); the file
   version below is what Windows shows in the file's properties. */
#ifndef WENDAX_VERSION_H
#define WENDAX_VERSION_H

#define WENDAX_VERSION_BINARY 2,0,0,3
#define WENDAX_VERSION_TEXT "2.00.0003"

#endif
