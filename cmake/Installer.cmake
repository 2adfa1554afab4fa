# The per-user installer and the package-manager manifests, made with the
# release zip. Included from the release-package block of CMakeLists.txt,
# before include(CPack), with WENDAX_PACKAGE_SYSTEM (win32 | win64) set.
#
#   --target package     the zip, wendax-<version>-<system>-setup.exe,
#                        SHA256SUMS and the manifests (winget, Scoop), all
#                        signed when the environment names a certificate
#                        (scripts/sign.sh)
#   --target installer   the installer alone, unsigned, for trying it out
#
# NSIS (makensis) builds the installer; without it the package is the zip alone.

find_program(WENDAX_MAKENSIS makensis)
if(NOT WENDAX_MAKENSIS)
  message(STATUS "makensis not found: no installer (Debian: apt-get install nsis)")
  return()
endif()
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(WENDAX_INSTALLER_NAME wendax-${WENDAX_VERSION}-${WENDAX_PACKAGE_SYSTEM}-setup.exe)
wendax_release_file(OUT ${CMAKE_BINARY_DIR}/${WENDAX_INSTALLER_NAME} TARGET installer
  SCRIPT ${CMAKE_SOURCE_DIR}/installer/make_installer.cmake DESCRIPTOR ${CMAKE_SOURCE_DIR}/installer/wendax.nsi
  VERSION ${WENDAX_VERSION} ARCH ${WENDAX_PACKAGE_SYSTEM} STAGE ${CMAKE_BINARY_DIR}/installer-stage
  ARGS -DMAKENSIS=${WENDAX_MAKENSIS})

# Before CPack packs the zip: the staged program signed. After: the installer
# from the same files, the checksums, then the manifests.
set(CPACK_WENDAX_MAKENSIS ${WENDAX_MAKENSIS})
set(CPACK_WENDAX_PYTHON ${Python3_EXECUTABLE})
set(CPACK_WENDAX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_WENDAX_VERSION ${WENDAX_VERSION})
set(CPACK_WENDAX_SYSTEM ${WENDAX_PACKAGE_SYSTEM})
set(CPACK_WENDAX_INSTALLER_NAME ${WENDAX_INSTALLER_NAME})
set(CPACK_WENDAX_RELEASE_ADDRESS ${WENDAX_RELEASE_ADDRESS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/installer/package_pre_build.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/installer/package_post_build.cmake)
