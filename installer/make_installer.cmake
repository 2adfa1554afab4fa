# Builds one installer: stages wendax.exe and readme.txt, then runs makensis.
# Run as a script (cmake -D... -P) or included by the package's post-build
# step with the same variables set.
#   MAKENSIS  NSIS compiler        VERSION  2.0.0.3       ARCH  win32 | win64
#   EXE       the program          README   readme.txt    ICON  the installer's icon
#   STAGE     scratch folder       OUT      the setup exe to make
foreach(var MAKENSIS VERSION ARCH EXE README ICON STAGE OUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "make_installer: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY_FILE "${EXE}" "${STAGE}/wendax.exe")
file(COPY_FILE "${README}" "${STAGE}/readme.txt")
execute_process(
  COMMAND "${MAKENSIS}" -V2 -WX -INPUTCHARSET UTF8
    "-DVERSION=${VERSION}" "-DARCH=${ARCH}" "-DPAYLOAD=${STAGE}" "-DICON=${ICON}" "-DOUTFILE=${OUT}"
    "${CMAKE_CURRENT_LIST_DIR}/wendax.nsi"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed for ${OUT}")
endif()
