# The per-machine package: wendax-<version>-<system>.msi, for administrators
# who deploy to many machines (docs/installer.md). Included from the
# release-package block of CMakeLists.txt after cmake/Installer.cmake, which
# sets WENDAX_VERSION.
#
#   --target package  makes it with the zip and the installer, signed when a
#                     certificate is given, and lists it in SHA256SUMS
#   --target msi      the package alone, unsigned, for trying it out
#
# Debian's wixl and msitools build it; without them there is none.
find_program(WENDAX_WIXL wixl)
find_program(WENDAX_MSIBUILD msibuild)
if(NOT WENDAX_WIXL OR NOT WENDAX_MSIBUILD OR NOT WENDAX_VERSION)
  message(STATUS "wixl or msibuild not found: no MSI (Debian: apt-get install wixl msitools)")
  return()
endif()

set(WENDAX_MSI_NAME wendax-${WENDAX_VERSION}-${WENDAX_PACKAGE_SYSTEM}.msi)
set(WENDAX_MSI_ARGS
  -DWIXL=${WENDAX_WIXL} -DMSIBUILD=${WENDAX_MSIBUILD} -DARCH=${WENDAX_PACKAGE_SYSTEM}
  -DICON=${CMAKE_SOURCE_DIR}/res/wendax.ico -DURL=${WENDAX_RELEASE_ADDRESS})

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${WENDAX_MSI_NAME}
  COMMAND ${CMAKE_COMMAND} ${WENDAX_MSI_ARGS} -DVERSION=${WENDAX_VERSION}
    -DEXE=$<TARGET_FILE:wendax> -DREADME=${CMAKE_SOURCE_DIR}/docs/release-readme.txt
    -DSTAGE=${CMAKE_BINARY_DIR}/msi-stage -DOUT=${CMAKE_BINARY_DIR}/${WENDAX_MSI_NAME}
    -P ${CMAKE_SOURCE_DIR}/installer/make_msi.cmake
  DEPENDS wendax ${CMAKE_SOURCE_DIR}/installer/wendax.wxs ${CMAKE_SOURCE_DIR}/installer/make_msi.cmake
    ${CMAKE_BINARY_DIR}/generated/app/ReleaseAddress.h
    ${CMAKE_SOURCE_DIR}/docs/release-readme.txt ${CMAKE_SOURCE_DIR}/res/wendax.ico
  COMMENT "Building ${WENDAX_MSI_NAME}"
  VERBATIM)
add_custom_target(msi DEPENDS ${CMAKE_BINARY_DIR}/${WENDAX_MSI_NAME})

# The package's post-build step makes it again from the signed program, and
# signs it (installer/package_post_build.cmake).
set(CPACK_WENDAX_WIXL ${WENDAX_WIXL})
set(CPACK_WENDAX_MSIBUILD ${WENDAX_MSIBUILD})
set(CPACK_WENDAX_MSI_NAME ${WENDAX_MSI_NAME})
