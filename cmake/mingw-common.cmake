# The part both mingw-w64 toolchain files share; they set WENDAX_MINGW_TRIPLE
# and CMAKE_SYSTEM_PROCESSOR first. Debian's posix-thread compilers.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${WENDAX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WENDAX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${WENDAX_MINGW_TRIPLE}-windres)

# Look for libraries and headers only in the cross root, programs only on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${WENDAX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
