# Fails the build when the program has grown past its limit, and removes it so
# that no later step packs it:
#   cmake -DEXE=<wendax.exe> -DLIMIT=<bytes> -P cmake/ExeSize.cmake
file(SIZE "${EXE}" size)
if(size GREATER LIMIT)
  file(REMOVE "${EXE}")
  message(FATAL_ERROR "wendax.exe has grown to ${size} bytes (at most ${LIMIT})")
endif()
