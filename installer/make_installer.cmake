# Builds one installer: stages wendax.exe, readme.txt and the licence
# (LICENSE.txt beside this folder), then runs makensis.
# Run as a script (cmake -D... -P) or included by the package's post-build
# step with the same variables set.
#   MAKENSIS  NSIS compiler        VERSION  2.0.0.4       ARCH  win32 | win64
#   EXE       the program          README   readme.txt    ICON  the program's icon
#   URL       the release address (WENDAX_RELEASE_ADDRESS)
#   STAGE     scratch folder       OUT      the setup exe to make
#   SIGN      optional, ON: scripts/sign.sh signs the uninstaller before
#             makensis packs it (a copy as packed stays in STAGE/uninstall.exe)
#             and the installer once it is written (the release package sets
#             it when the environment names a certificate)
foreach(var MAKENSIS VERSION ARCH EXE README ICON URL STAGE OUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "make_installer: ${var} is not set")
  endif()
endforeach()

# "Apps & features" shows every package's version in the per-machine
# package's form, a.b.(c*1000+d) (docs/installer.md, "Versions").
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "make_installer: VERSION ${VERSION} is not a.b.c.d")
endif()
math(EXPR display_build "${CMAKE_MATCH_3} * 1000 + ${CMAKE_MATCH_4}")
set(display_version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${display_build})

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY_FILE "${EXE}" "${STAGE}/wendax.exe")
file(COPY_FILE "${README}" "${STAGE}/readme.txt")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE.txt" "${STAGE}/LICENSE.txt")

# The installer's and uninstaller's own icon: the program's 16, 32 and 256
# pixel images (a 48-pixel view scales one of them). The icon is stored twice
# in a signed installer, once in the uninstaller kept whole, and the signed
# installer must stay under 250 KB.
find_program(PYTHON python3 REQUIRED)
execute_process(
  COMMAND "${PYTHON}" -c [==[
import struct, sys
icon = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
entries = [struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i) for i in range(count)]
kept = [e for e in entries if (e[0] or 256) in (16, 32, 256)]
out = struct.pack("<HHH", 0, 1, len(kept))
offset = 6 + 16 * len(kept)
for e in kept:
    out += struct.pack("<BBBBHHII", *e[:7], offset)
    offset += e[6]
out += b"".join(icon[e[7]:e[7] + e[6]] for e in kept)
open(sys.argv[2], "wb").write(out)
]==] "${ICON}" "${STAGE}/setup.ico"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_installer: no installer icon from ${ICON}")
endif()

# The welcome and finish pages' picture, drawn from the icon's design.
execute_process(
  COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/../res/make_sidebar.py" "${STAGE}/sidebar.bmp"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_installer: no picture for the pages")
endif()

set(sign_args)
if(SIGN)
  get_filename_component(sign "${CMAKE_CURRENT_LIST_DIR}/../scripts/sign.sh" ABSOLUTE)
  # makensis hands these paths to the shell inside quotes: none may end them.
  foreach(path "${sign}" "${STAGE}")
    if(path MATCHES "[\"'`$\\\\%]")
      message(FATAL_ERROR "make_installer: cannot sign from a folder whose name holds quotes, $, \\ or %: ${path}")
    endif()
  endforeach()
  set(sign_args "-DSIGN=${sign}" "-DKEEP_UNINSTALLER=${STAGE}/uninstall.exe")
endif()

execute_process(
  COMMAND "${MAKENSIS}" -V2 -WX -INPUTCHARSET UTF8
    "-DVERSION=${VERSION}" "-DDISPLAY_VERSION=${display_version}" "-DARCH=${ARCH}" "-DPAYLOAD=${STAGE}" "-DICON=${STAGE}/setup.ico"
    "-DSIDEBAR=${STAGE}/sidebar.bmp"
    "-DRELEASE_URL=${URL}" ${sign_args} "-DOUTFILE=${OUT}"
    "${CMAKE_CURRENT_LIST_DIR}/wendax.nsi"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed for ${OUT}")
endif()
