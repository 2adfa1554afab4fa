# Run by CPack once the zip is made (CPACK_POST_BUILD_SCRIPTS): the installer
# from the files CPack staged, then the manifests (the zip is still in CPack's
# own folder, CPACK_PACKAGE_FILES, when this runs). The CPACK_WENDAX_* values
# come from cmake/Installer.cmake.
set(MAKENSIS ${CPACK_WENDAX_MAKENSIS})
set(VERSION ${CPACK_WENDAX_VERSION})
set(ARCH ${CPACK_WENDAX_SYSTEM})
set(EXE ${CPACK_TEMPORARY_DIRECTORY}/wendax.exe)
set(README ${CPACK_TEMPORARY_DIRECTORY}/readme.txt)
set(ICON ${CPACK_WENDAX_SOURCE_DIR}/res/wendax.ico)
set(STAGE ${CPACK_WENDAX_BINARY_DIR}/installer-stage)
set(OUT ${CPACK_WENDAX_INSTALLER})
include(${CMAKE_CURRENT_LIST_DIR}/make_installer.cmake)
message(STATUS "Installer ${OUT} generated.")

execute_process(
  COMMAND ${CPACK_WENDAX_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/manifests.py
    --source ${CPACK_WENDAX_SOURCE_DIR} --out ${CPACK_WENDAX_BINARY_DIR}/manifests ${OUT} ${CPACK_PACKAGE_FILES}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the manifests were not made")
endif()
