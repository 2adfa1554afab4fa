# The files of the older release the upgrade tests start from (see CMakeLists.txt):
# the program with the version 2.0.0.2 in its fixed version information (what
# Windows Installer compares before it replaces a file) and bytes of its own
# after the image (still a valid program), and its own readme.
file(MAKE_DIRECTORY "${OUT}")
find_program(PYTHON python3 REQUIRED)
execute_process(
  COMMAND "${PYTHON}" -c [[
import struct, sys
exe = bytearray(open(sys.argv[1], "rb").read())
at = exe.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO
if at < 0:
    sys.exit("no version information in " + sys.argv[1])
# file and product version: 2.0 / 0.2
struct.pack_into("<II", exe, at + 8, 2 << 16, 2)
struct.pack_into("<II", exe, at + 16, 2 << 16, 2)
exe += b"\nWendax 2.0.0.2, the release before\n"
open(sys.argv[2], "wb").write(exe)
]] "${EXE}" "${OUT}/wendax.exe"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the older program was not made")
endif()
file(WRITE "${OUT}/readme.txt" "Wendax 2.0.0.2\r\n")
