# wendax_release_file(): the build rule for one installer or per-machine
# package, made by one of the installer/make_*.cmake scripts run as a script.
#
#   wendax_release_file(OUT <file> SCRIPT <installer/make_x.cmake> DESCRIPTOR <installer/wendax.x>
#     VERSION <a.b.c.d> ARCH <win32|win64> STAGE <scratch folder>
#     [EXE <program>] [README <readme>] [TARGET <name>] [ARGS -DTOOL=...] [DEPENDS ...])
#
# EXE defaults to the built wendax.exe, README to docs/release-readme.txt; the
# icon and the release address are always the project's. ARGS names the
# script's tools; DEPENDS adds what an EXE or README of another rule needs.
# TARGET makes a target that builds the file.
function(wendax_release_file)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUT;SCRIPT;DESCRIPTOR;VERSION;ARCH;STAGE;EXE;README;TARGET"
    "ARGS;DEPENDS")
  foreach(var OUT SCRIPT DESCRIPTOR VERSION ARCH STAGE)
    if(NOT arg_${var})
      message(FATAL_ERROR "wendax_release_file: ${var} is not given")
    endif()
  endforeach()
  set(depends ${arg_DEPENDS})
  if(NOT arg_EXE)
    set(arg_EXE $<TARGET_FILE:wendax>)
    list(APPEND depends wendax)
  endif()
  if(NOT arg_README)
    set(arg_README ${PROJECT_SOURCE_DIR}/docs/release-readme.txt)
    list(APPEND depends ${arg_README})
  endif()
  if(arg_SCRIPT MATCHES "make_installer")
    # The pages' picture is drawn at build time.
    list(APPEND depends ${PROJECT_SOURCE_DIR}/res/make_sidebar.py ${PROJECT_SOURCE_DIR}/res/make_icon.py)
  endif()
  get_filename_component(name ${arg_OUT} NAME)
  add_custom_command(
    OUTPUT ${arg_OUT}
    COMMAND ${CMAKE_COMMAND} ${arg_ARGS} -DVERSION=${arg_VERSION} -DARCH=${arg_ARCH}
      -DEXE=${arg_EXE} -DREADME=${arg_README} -DICON=${PROJECT_SOURCE_DIR}/res/wendax.ico
      -DURL=${WENDAX_RELEASE_ADDRESS} -DSTAGE=${arg_STAGE} -DOUT=${arg_OUT} -P ${arg_SCRIPT}
    DEPENDS ${depends} ${arg_SCRIPT} ${arg_DESCRIPTOR} ${PROJECT_SOURCE_DIR}/res/wendax.ico
      ${PROJECT_SOURCE_DIR}/LICENSE.txt
      ${PROJECT_BINARY_DIR}/generated/app/ReleaseAddress.h
    COMMENT "Building ${name}"
    VERBATIM)
  if(arg_TARGET)
    add_custom_target(${arg_TARGET} DEPENDS ${arg_OUT})
  endif()
endfunction()
