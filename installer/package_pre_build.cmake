# Run by CPack once it has staged the files and before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): signs the staged wendax.exe, so that the zip and
# the installer carry the signed program. Without a certificate in the
# environment scripts/sign.sh leaves it as it is and says so.
execute_process(
  COMMAND ${CPACK_WENDAX_SOURCE_DIR}/scripts/sign.sh ${CPACK_TEMPORARY_DIRECTORY}/wendax.exe
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wendax.exe was not signed")
endif()
