// The per-machine package's own custom action (installer/wendax.wxs), a DLL
// in its Binary table. It uses kernel32 and msi only and no C++ runtime, so
// that it stays a few KB: no exceptions, no static objects, no library calls.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

// Run when the package is removed (also by a newer package's upgrade), after
// the files are: a copy of Wendax that still runs holds its program file,
// which then stays in the folder. Deletes it, or, while it is in use, has
// Windows delete it and the folder at the next restart, and asks for that
// restart (exit code 3010). CustomActionData: the folder, with its closing
// backslash. Failures change nothing: the removal itself has succeeded.
extern "C" __declspec(dllexport) UINT __stdcall RemoveProgramAtRestart(MSIHANDLE install) {
  const wchar_t kProgram[] = L"wendax.exe";
  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  if (MsiGetPropertyW(install, L"CustomActionData", path, &size) != ERROR_SUCCESS || size < 4 ||
      size + sizeof kProgram / sizeof kProgram[0] > MAX_PATH || path[size - 1] != L'\\')
    return ERROR_SUCCESS;
  lstrcpyW(path + size, kProgram);
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || DeleteFileW(path) ||
      !MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    return ERROR_SUCCESS;
  // The folder goes too once it is empty then.
  path[size - 1] = L'\0';
  MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
  return ERROR_SUCCESS;
}

// Run when neither the command line nor an installed version names the
// language of every user's first start: the machine's interface language,
// German or English, as the per-user installer picks its pages.
extern "C" __declspec(dllexport) UINT __stdcall MachineLanguage(MSIHANDLE install) {
  const bool german = PRIMARYLANGID(GetSystemDefaultUILanguage()) == LANG_GERMAN;
  MsiSetPropertyW(install, L"LANGUAGE", german ? L"German" : L"English");
  return ERROR_SUCCESS;
}

// Run before the dialogs show: they speak German to a user whose interface
// is German (WENDAXUIGERMAN), else English.
extern "C" __declspec(dllexport) UINT __stdcall UserLanguage(MSIHANDLE install) {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN)
    MsiSetPropertyW(install, L"WENDAXUIGERMAN", L"1");
  return ERROR_SUCCESS;
}
