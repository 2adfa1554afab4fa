# cmake -DWINERUN=... -DTREE=... -DPROGRAM=... -DINPUT=... -P winerun_check.cmake
# Runs PROGRAM through winerun once per exit code; Wine cuts the code to 8 bits.
set(cases "0:0" "3:3" "255:255" "300:44")
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" pair "${case}")
  list(GET pair 0 code)
  list(GET pair 1 expected)
  execute_process(COMMAND "${WINERUN}" "${TREE}" "${PROGRAM}" ${code}
    INPUT_FILE "${INPUT}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
    TIMEOUT 120)
  if(NOT rc STREQUAL expected)
    message(SEND_ERROR "exit ${code}: winerun returned '${rc}', expected ${expected}\n${err}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  if(NOT out STREQUAL "echo: first line\necho: second line\n")
    message(SEND_ERROR "exit ${code}: stdin/stdout did not pass through, got '${out}'")
  endif()
  if(NOT err MATCHES "stderr")
    message(SEND_ERROR "exit ${code}: stderr did not pass through, got '${err}'")
  endif()
endforeach()
