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

# The package's custom action (installer/msi_actions.cpp): a DLL of a few KB
# that needs kernel32 and msi only, with no C++ runtime and no entry point.
add_library(wendax_msi_actions MODULE installer/msi_actions.cpp)
set_target_properties(wendax_msi_actions PROPERTIES PREFIX "" OUTPUT_NAME msi_actions
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(MINGW)
  target_compile_options(wendax_msi_actions PRIVATE -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)
  target_link_options(wendax_msi_actions PRIVATE -nostdlib -s -Wl,--kill-at -Wl,-e,0)
endif()
# -l: "msi" alone names the package's target.
target_link_libraries(wendax_msi_actions PRIVATE -lmsi -lkernel32)

set(WENDAX_MSI_NAME wendax-${WENDAX_VERSION}-${WENDAX_PACKAGE_SYSTEM}.msi)
wendax_release_file(OUT ${CMAKE_BINARY_DIR}/${WENDAX_MSI_NAME} TARGET msi
  SCRIPT ${CMAKE_SOURCE_DIR}/installer/make_msi.cmake DESCRIPTOR ${CMAKE_SOURCE_DIR}/installer/wendax.wxs
  VERSION ${WENDAX_VERSION} ARCH ${WENDAX_PACKAGE_SYSTEM} STAGE ${CMAKE_BINARY_DIR}/msi-stage
  ARGS -DWIXL=${WENDAX_WIXL} -DMSIBUILD=${WENDAX_MSIBUILD} -DACTIONS=$<TARGET_FILE:wendax_msi_actions>
  DEPENDS wendax_msi_actions)

# The package's post-build step makes it again from the signed program, and
# signs it (installer/package_post_build.cmake).
set(CPACK_WENDAX_WIXL ${WENDAX_WIXL})
set(CPACK_WENDAX_MSIBUILD ${WENDAX_MSIBUILD})
set(CPACK_WENDAX_MSI_NAME ${WENDAX_MSI_NAME})
set(CPACK_WENDAX_MSI_ACTIONS ${CMAKE_BINARY_DIR}/msi_actions.dll)
