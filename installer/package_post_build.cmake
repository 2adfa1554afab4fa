# Run by CPack once the zip is made (CPACK_POST_BUILD_SCRIPTS), in the package
# folder (CPACK_PACKAGE_DIRECTORY: the build tree, or `cpack -B DIR`): the
# installer and the per-machine package from the files CPack staged,
# SHA256SUMS, the manifests, then the release site (site/). The
# zip is still in CPack's own folder (CPACK_PACKAGE_FILES) when this runs. The
# CPACK_WENDAX_* values come from cmake/Installer.cmake.
set(MAKENSIS ${CPACK_WENDAX_MAKENSIS})
set(VERSION ${CPACK_WENDAX_VERSION})
set(ARCH ${CPACK_WENDAX_SYSTEM})
set(EXE ${CPACK_TEMPORARY_DIRECTORY}/wendax.exe)
set(README ${CPACK_TEMPORARY_DIRECTORY}/readme.txt)
set(ICON ${CPACK_WENDAX_SOURCE_DIR}/res/wendax.ico)
set(URL ${CPACK_WENDAX_RELEASE_ADDRESS})
set(STAGE ${CPACK_PACKAGE_DIRECTORY}/installer-stage)
set(OUT ${CPACK_PACKAGE_DIRECTORY}/${CPACK_WENDAX_INSTALLER_NAME})
if(NOT "$ENV{WENDAX_SIGN_PFX}" STREQUAL "")
  set(SIGN ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/make_installer.cmake)
message(STATUS "Installer ${OUT} generated.")
if(NOT SIGN)
  execute_process(COMMAND ${CPACK_WENDAX_SOURCE_DIR}/scripts/sign.sh ${OUT})
endif()

# The per-machine package from the same program, signed like the installer
# (cmake/Msi.cmake sets CPACK_WENDAX_WIXL when wixl is there).
function(wendax_package_msi)
  set(WIXL ${CPACK_WENDAX_WIXL})
  set(MSIBUILD ${CPACK_WENDAX_MSIBUILD})
  # The custom action DLL ships inside the package: signed before it goes in
  # (application control policies check every DLL that runs).
  set(ACTIONS ${CPACK_PACKAGE_DIRECTORY}/msi-actions/msi_actions.dll)
  file(REMOVE_RECURSE ${CPACK_PACKAGE_DIRECTORY}/msi-actions)
  file(MAKE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY}/msi-actions)
  file(COPY_FILE ${CPACK_WENDAX_MSI_ACTIONS} ${ACTIONS})
  execute_process(COMMAND ${CPACK_WENDAX_SOURCE_DIR}/scripts/sign.sh ${ACTIONS} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msi_actions.dll was not signed")
  endif()
  set(STAGE ${CPACK_PACKAGE_DIRECTORY}/msi-stage)
  set(OUT ${CPACK_PACKAGE_DIRECTORY}/${CPACK_WENDAX_MSI_NAME})
  include(${CMAKE_CURRENT_LIST_DIR}/make_msi.cmake)
  execute_process(COMMAND ${CPACK_WENDAX_SOURCE_DIR}/scripts/sign.sh ${OUT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CPACK_WENDAX_MSI_NAME} was not signed")
  endif()
endfunction()
set(MSI)
if(CPACK_WENDAX_WIXL)
  wendax_package_msi()
  set(MSI ${CPACK_PACKAGE_DIRECTORY}/${CPACK_WENDAX_MSI_NAME})
endif()

set(DIR ${CPACK_PACKAGE_DIRECTORY})
set(FILES ${CPACK_PACKAGE_FILES})
include(${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake)

execute_process(
  COMMAND ${CPACK_WENDAX_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/manifests.py
    --source ${CPACK_WENDAX_SOURCE_DIR} --release-url ${URL} --out ${CPACK_PACKAGE_DIRECTORY}
    ${OUT} ${MSI} ${CPACK_PACKAGE_FILES}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the manifests were not made")
endif()

# The release site as it is to be published below the release address, with
# Scoop's manifest at its own address.
set(scoop ${CPACK_PACKAGE_DIRECTORY}/manifests/scoop/wendax.json)
if(NOT EXISTS ${scoop})
  set(scoop ${CPACK_PACKAGE_DIRECTORY}/manifests-not-for-publishing/scoop/wendax.json)
endif()
execute_process(
  COMMAND ${CPACK_WENDAX_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/release_site.py
    --source ${CPACK_WENDAX_SOURCE_DIR} --out ${CPACK_PACKAGE_DIRECTORY}/site --scoop ${scoop}
    ${OUT} ${MSI} ${CPACK_PACKAGE_FILES}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the release site was not made")
endif()
