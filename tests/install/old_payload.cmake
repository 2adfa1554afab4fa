# The files of the older release the upgrade test starts from (see CMakeLists.txt).
file(MAKE_DIRECTORY "${OUT}")
file(COPY_FILE "${EXE}" "${OUT}/wendax.exe")
file(APPEND "${OUT}/wendax.exe" "\nWendax 2.0.0.2, the release before\n")
file(WRITE "${OUT}/readme.txt" "Wendax 2.0.0.2\r\n")
