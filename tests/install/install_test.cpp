// The installer and uninstaller under Wine, as a user's machine sees them:
// files, Start-menu shortcut, "Apps & features" entry, the Run value for start
// at logon, upgrade and uninstall while a copy runs, and a copy that does not
// answer. Every test starts from a machine without Wendax; the prefix is this
// test's own (scripts/check-install.sh), so nothing here is shared.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include "SuspendProcess.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kSettingsKey[] = L"Software\\BELORAN\\Wendax\\Window";
const wchar_t kMainClass[] = L"WendaxMain";
// The program's command ids (its menu items and check box).
const WPARAM kBottomItem = 201;
const int kAutomaticBox = 101;
// The installer's exit code when it stops for a copy that does not end.
const DWORD kStopped = 2;

// Polls until `cond` holds or `timeoutMs` passed, answering messages sent to
// this thread meanwhile (Wine's broadcasts wait for every thread with a queue).
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 5000) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cond()) return true;
    if (GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

std::wstring Widen(const char* s) {
  std::wstring w;
  for (; *s; ++s) w += static_cast<wchar_t>(static_cast<unsigned char>(*s));
  return w;
}

// The build gives Unix paths; Wine's drive Z: is the Unix root.
std::wstring FromBuild(const char* unixPath) {
  std::wstring w = L"Z:" + Widen(unixPath);
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

std::wstring Folder(int csidl) {
  wchar_t path[MAX_PATH];
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? path : L"";
}

std::wstring InstallDir() { return Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Wendax"; }
std::wstring InstalledExe() { return InstallDir() + L"\\wendax.exe"; }
std::wstring Shortcut() { return Folder(CSIDL_PROGRAMS) + L"\\Wendax.lnk"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// --- registry of the current user ------------------------------------------------

bool ReadString(const wchar_t* key, const wchar_t* name, std::wstring* value) {
  wchar_t buffer[1024];
  DWORD size = sizeof buffer, type = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  *value = buffer;
  return true;
}

bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD* value) {
  DWORD size = sizeof *value;
  return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, value, &size) ==
         ERROR_SUCCESS;
}

std::wstring StringOr(const wchar_t* key, const wchar_t* name, const wchar_t* missing) {
  std::wstring value;
  return ReadString(key, name, &value) ? value : missing;
}

bool KeyExists(const wchar_t* key) {
  HKEY h;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

void WriteSetting(const wchar_t* name, const wchar_t* value) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_SZ, value,
                            static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// --- processes -----------------------------------------------------------------

DWORD ExitCodeOf(HANDLE process, DWORD timeoutMs) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

HANDLE Start(const std::wstring& commandLine, DWORD* pid = nullptr) {
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  if (pid) *pid = pi.dwProcessId;
  return pi.hProcess;
}

// Runs an uninstall command and waits for it and for the processes it started:
// NSIS's uninstaller hands over to a copy of itself in %TEMP% and returns at once.
// The exit code is the last one's, STILL_ACTIVE if anything took too long.
DWORD Uninstall(const std::wstring& commandLine, DWORD timeoutMs = 60000) {
  DWORD pid = 0;
  HANDLE outer = Start(commandLine, &pid);
  if (!outer) return STILL_ACTIVE;
  std::vector<HANDLE> children;
  std::vector<DWORD> seen;
  // The children are caught while the outer one runs, so none ends unseen.
  bool outerEnded = false;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!outerEnded && GetTickCount64() < deadline) {
    outerEnded = WaitForSingleObject(outer, 5) == WAIT_OBJECT_0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snap, &entry); ok; ok = Process32NextW(snap, &entry)) {
      if (entry.th32ParentProcessID != pid) continue;
      bool known = false;
      for (DWORD s : seen) known = known || s == entry.th32ProcessID;
      if (known) continue;
      seen.push_back(entry.th32ProcessID);
      if (HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 entry.th32ProcessID))
        children.push_back(h);
    }
    CloseHandle(snap);
  }
  DWORD code = ExitCodeOf(outer, 0);
  CloseHandle(outer);
  for (HANDLE h : children) {
    const ULONGLONG now = GetTickCount64();
    code = ExitCodeOf(h, now < deadline ? static_cast<DWORD>(deadline - now) : 0);
    CloseHandle(h);
  }
  return code;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The main windows of the running copies, hidden ones too.
std::vector<HWND> RunningCopies() {
  std::vector<HWND> found;
  for (HWND h = FindWindowExW(nullptr, nullptr, kMainClass, nullptr); h;
       h = FindWindowExW(nullptr, h, kMainClass, nullptr))
    found.push_back(h);
  return found;
}

HWND WaitForCopy(DWORD timeoutMs = 20000) {
  HWND found = nullptr;
  WaitUntil([&] {
    const std::vector<HWND> copies = RunningCopies();
    found = copies.size() == 1 ? copies[0] : nullptr;
    return found != nullptr;
  }, timeoutMs);
  return found;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

// Waits until the copy has finished starting (its window is created hidden
// and shown, or not, once its load is done) and waits for input.
bool Started(HWND hwnd) {
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, ProcessOf(hwnd));
  const bool idle = h && WaitForInputIdle(h, 10000) == 0;
  if (h) CloseHandle(h);
  return idle;
}

std::wstring ImageOf(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return L"";
  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  std::wstring image = QueryFullProcessImageNameW(h, 0, path, &size) ? path : L"";
  CloseHandle(h);
  return image;
}

// Sends one of the program's menu commands and returns once it was handled.
bool Command(HWND hwnd, WPARAM id) {
  DWORD_PTR result;
  return SendMessageTimeoutW(hwnd, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// Ends every running copy the way log-off does; killed only if that fails,
// so that one test's leftovers never spoil the next.
void EndCopies() {
  for (HWND h : RunningCopies()) {
    HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ProcessOf(h));
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer);
    SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer);
    if (p && WaitForSingleObject(p, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "a running copy did not end at WM_ENDSESSION";
      TerminateProcess(p, 1);
      WaitForSingleObject(p, 5000);
    }
    if (p) CloseHandle(p);
  }
}

std::wstring LinkTarget(const std::wstring& lnk) {
  std::wstring target;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH];
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
      target = path;
    file->Release();
  }
  link->Release();
  return target;
}

struct Release {
  std::wstring setup, version, exe, readme;
};
const Release kOld{FromBuild(OLD_SETUP), Widen(OLD_VERSION), FromBuild(OLD_EXE), FromBuild(OLD_README)};
const Release kNew{FromBuild(NEW_SETUP), Widen(NEW_VERSION), FromBuild(NEW_EXE), FromBuild(NEW_README)};

class Install : public ::testing::Test {
 protected:
  // A machine without Wendax: no copy, files, shortcut, entries or settings.
  void SetUp() override {
    EndCopies();
    for (const wchar_t* file : {L"wendax.exe", L"readme.txt", L"uninstall.exe"})
      DeleteFileW((InstallDir() + L"\\" + file).c_str());
    // Wine lets go of a file an ended process held a moment after the end:
    // until then the folder is busy (ERROR_SHARING_VIOLATION).
    WaitUntil([] { return RemoveDirectoryW(InstallDir().c_str()) || !Exists(InstallDir()); });
    DeleteFileW(Shortcut().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Wendax");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BELORAN");
    ASSERT_FALSE(Exists(InstallDir()));
  }
  void TearDown() override { EndCopies(); }

  // The installer does its work in its own process; what it starts (a copy
  // in the background) is not waited for.
  static DWORD Setup(const Release& release, const std::wstring& switches) {
    HANDLE setup = Start(Quoted(release.setup) + L" " + switches);
    if (!setup) return STILL_ACTIVE;
    const DWORD code = ExitCodeOf(setup, 60000);
    CloseHandle(setup);
    return code;
  }

  static void ExpectInstalled(const Release& release) {
    const std::string version(release.version.begin(), release.version.end());
    EXPECT_TRUE(Bytes(InstalledExe()) == Bytes(release.exe)) << "wendax.exe is not that of " << version;
    EXPECT_TRUE(Bytes(InstallDir() + L"\\readme.txt") == Bytes(release.readme))
        << "readme.txt is not that of " << version;
    EXPECT_EQ(StringOr(kUninstallKey, L"DisplayVersion", L"(none)"), release.version);
  }

  // The stored settings, "name=value;" in the program's order.
  static std::wstring Settings() {
    std::wstring all;
    for (const wchar_t* name : {L"Left", L"Top", L"onTop", L"Bottom", L"Killer", L"Language"})
      all += std::wstring(name) + L"=" + StringOr(kSettingsKey, name, L"(none)") + L";";
    return all;
  }
};

TEST_F(Install, SilentInstallMakesFilesShortcutAndAppsEntryAndRunValueOnlyWhenAsked) {
  struct Case {
    const wchar_t* switches;
    bool atLogon;
  };
  for (const Case& c : {Case{L"/S", false}, Case{L"/S /STARTATLOGON", true},
                        Case{L"/S /STARTATLOGON=0", false}}) {
    SCOPED_TRACE(testing::Message() << "setup " << std::string(c.switches, c.switches + wcslen(c.switches)));
    SetUp();
    ASSERT_EQ(Setup(kNew, c.switches), 0u);
    ExpectInstalled(kNew);
    EXPECT_TRUE(Exists(InstallDir() + L"\\uninstall.exe"));
    EXPECT_TRUE(SamePath(LinkTarget(Shortcut()), InstalledExe())) << "shortcut target";

    const std::wstring dir = InstallDir();
    const std::wstring uninstaller = Quoted(dir + L"\\uninstall.exe");
    struct Value {
      const wchar_t* name;
      std::wstring want;
    };
    for (const Value& v : {Value{L"DisplayName", L"Wendax"}, Value{L"Publisher", L"Wendax developers"},
                           Value{L"DisplayIcon", InstalledExe()}, Value{L"InstallLocation", dir},
                           Value{L"UninstallString", uninstaller},
                           Value{L"QuietUninstallString", uninstaller + L" /S"}}) {
      std::wstring got;
      EXPECT_TRUE(ReadString(kUninstallKey, v.name, &got) && SamePath(got, v.want))
          << std::string(v.name, v.name + wcslen(v.name));
    }
    DWORD flag = 0, size = 0;
    EXPECT_TRUE(ReadDword(kUninstallKey, L"NoModify", &flag) && flag == 1);
    EXPECT_TRUE(ReadDword(kUninstallKey, L"NoRepair", &flag) && flag == 1);
    // In KB, of the files in the folder.
    const size_t bytes = Bytes(InstalledExe()).size() + Bytes(dir + L"\\readme.txt").size() +
                         Bytes(dir + L"\\uninstall.exe").size();
    EXPECT_TRUE(ReadDword(kUninstallKey, L"EstimatedSize", &size));
    EXPECT_NEAR(size, bytes / 1024.0, 3.0);

    std::wstring run;
    EXPECT_EQ(ReadString(kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) {
      EXPECT_TRUE(SamePath(run, Quoted(InstalledExe()) + L" ac"));
      // And it runs now, as it will after the next logon.
      HWND copy = WaitForCopy();
      ASSERT_TRUE(copy);
      EXPECT_TRUE(SamePath(ImageOf(ProcessOf(copy)), InstalledExe()));
    } else {
      EXPECT_TRUE(RunningCopies().empty());
    }
  }
}

TEST_F(Install, RunValueStartsWendaxHiddenInAutomaticMode) {
  ASSERT_EQ(Setup(kNew, L"/S /STARTATLOGON"), 0u);
  ASSERT_TRUE(WaitForCopy());
  EndCopies();
  std::wstring run;
  ASSERT_TRUE(ReadString(kRunKey, L"Wendax", &run));

  // As the shell runs it at logon: the command line as it stands.
  HANDLE process = Start(run);
  ASSERT_TRUE(process);
  HWND copy = WaitForCopy();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(SamePath(ImageOf(ProcessOf(copy)), InstalledExe()));
  EXPECT_EQ(ProcessOf(copy), GetProcessId(process));
  // Background mode: automatic mode's box ticked, the window hidden.
  ASSERT_TRUE(Started(copy));
  EXPECT_FALSE(IsWindowVisible(copy));
  EXPECT_EQ(SendMessageW(GetDlgItem(copy, kAutomaticBox), BM_GETCHECK, 0, 0), BST_CHECKED);
  CloseHandle(process);
}

// How a copy runs, as seen from outside: hidden (background), or shown with
// automatic mode's box ticked or not.
enum class Mode { Background, Automatic, Manual };

const char* Name(Mode mode) {
  return mode == Mode::Background ? "background" : mode == Mode::Automatic ? "automatic" : "manual";
}

bool ModeIs(HWND copy, Mode mode) {
  const bool visible = IsWindowVisible(copy) != FALSE;
  const bool ticked = SendMessageW(GetDlgItem(copy, kAutomaticBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  switch (mode) {
    case Mode::Background: return !visible && ticked;
    case Mode::Automatic: return visible && ticked;
    case Mode::Manual: return visible && !ticked;
  }
  return false;
}

TEST_F(Install, UpgradeOverRunningCopyKeepsSettingsReplacesFilesAndRestartsTheCopyAsItRan) {
  struct Case {
    const wchar_t* arguments;  // of the running copy
    bool untick;               // the user then unticks automatic mode
    Mode mode;
    bool atLogon;
  };
  for (const Case& c : {Case{L" ac", false, Mode::Background, false}, Case{L" ac", false, Mode::Background, true},
                        Case{L" auto", false, Mode::Automatic, false}, Case{L" auto", false, Mode::Automatic, true},
                        Case{L"", false, Mode::Manual, false}, Case{L"", false, Mode::Manual, true},
                        Case{L" auto", true, Mode::Manual, false}}) {
    SCOPED_TRACE(testing::Message() << "copy started with \"" << std::string(c.arguments, c.arguments + wcslen(c.arguments))
                                    << "\"" << (c.untick ? ", then unticked" : "") << ", " << Name(c.mode)
                                    << (c.atLogon ? ", with start at logon" : ""));
    SetUp();
    // Settings of an earlier run, as the program writes them.
    for (const auto& v : {std::pair<const wchar_t*, const wchar_t*>{L"Left", L"1500"}, {L"Top", L"600"},
                          {L"onTop", L"1"}, {L"Bottom", L"0"}, {L"Killer", L"1"}, {L"Language", L"1"}})
      WriteSetting(v.first, v.second);
    ASSERT_EQ(Setup(kOld, L"/S"), 0u);
    ExpectInstalled(kOld);
    HANDLE old = Start(Quoted(InstalledExe()) + c.arguments);
    ASSERT_TRUE(old);
    HWND copy = WaitForCopy();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(Started(copy));
    if (c.untick) {
      HWND box = GetDlgItem(copy, kAutomaticBox);
      ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(copy) != FALSE; }));
      // As a click does it: the box changes, then tells its window.
      SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
      SendMessageW(copy, WM_COMMAND, MAKEWPARAM(kAutomaticBox, BN_CLICKED), reinterpret_cast<LPARAM>(box));
    }
    ASSERT_TRUE(WaitUntil([&] { return ModeIs(copy, c.mode); })) << "the old copy runs " << Name(c.mode);
    // A setting changed in the running copy lives only in it until it ends.
    ASSERT_TRUE(Command(copy, kBottomItem));
    ASSERT_EQ(StringOr(kSettingsKey, L"Bottom", L""), L"0");

    ASSERT_EQ(Setup(kNew, c.atLogon ? L"/S /STARTATLOGON" : L"/S"), 0u);
    EXPECT_EQ(ExitCodeOf(old, 0), 0u) << "the old copy ended by itself";
    CloseHandle(old);
    EXPECT_EQ(Settings(), L"Left=1500;Top=600;onTop=1;Bottom=1;Killer=1;Language=1;");
    ExpectInstalled(kNew);
    std::wstring run;
    EXPECT_EQ(ReadString(kRunKey, L"Wendax", &run), c.atLogon);

    HWND again = WaitForCopy();
    ASSERT_TRUE(again) << "the new copy runs again";
    EXPECT_NE(again, copy);
    EXPECT_TRUE(SamePath(ImageOf(ProcessOf(again)), InstalledExe()));
    ASSERT_TRUE(Started(again));
    EXPECT_TRUE(WaitUntil([&] { return ModeIs(again, c.mode); })) << "the new copy runs " << Name(c.mode);
    EXPECT_EQ(RunningCopies().size(), 1u);
  }
}

// NSIS shows its pages in the user's interface language, or English when it
// has none of it; the program stores German as "0" and English as "1".
// scripts/check-install.sh runs these tests in an English and a German locale.
// INSTALL_TEST_LANGUAGE (de or en) says which one the run is meant to have.
std::wstring PagesLanguage() {
  const bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
  char meant[8] = "";
  if (GetEnvironmentVariableA("INSTALL_TEST_LANGUAGE", meant, sizeof meant))
    EXPECT_STREQ(meant, german ? "de" : "en") << "the locale did not reach this test";
  return german ? L"0" : L"1";
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[256] = L"";
  GetWindowTextW(hwnd, text, 256);
  return text;
}

TEST_F(Install, FirstInstallStoresThePagesLanguageAndTheProgramStartsInIt) {
  const std::wstring language = PagesLanguage();
  SCOPED_TRACE(testing::Message() << "pages language " << (language == L"0" ? "German" : "English"));
  for (bool otherSettings : {false, true}) {
    SCOPED_TRACE(otherSettings ? "other settings stored" : "no settings");
    SetUp();
    if (otherSettings) WriteSetting(L"Top", L"600");
    ASSERT_EQ(Setup(kNew, L"/S"), 0u);
    EXPECT_EQ(StringOr(kSettingsKey, L"Language", L"(none)"), language);

    HANDLE process = Start(Quoted(InstalledExe()));
    ASSERT_TRUE(process);
    HWND copy = WaitForCopy();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(Started(copy));
    EXPECT_EQ(WindowText(GetDlgItem(copy, kAutomaticBox)),
              language == L"0" ? L"&automatisch" : L"&automatic");
    CloseHandle(process);
    EndCopies();
  }
}

TEST_F(Install, AStoredLanguageOrAnyValueInItsPlaceStays) {
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::wstring stored;  // as the value's text; for REG_DWORD its number
  };
  // Both languages, also the one of the pages; an empty text (the program
  // reads it as German) and a number are the user's too.
  for (const Case& c : {Case{L"German", REG_SZ, L"0"}, Case{L"English", REG_SZ, L"1"},
                        Case{L"empty text", REG_SZ, L""}, Case{L"a number", REG_DWORD, L"1"}}) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    SetUp();
    WriteSetting(L"Left", L"1500");
    if (c.type == REG_DWORD) {
      const DWORD one = 1;
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"Language", REG_DWORD, &one, sizeof one),
                ERROR_SUCCESS);
    } else {
      WriteSetting(L"Language", c.stored.c_str());
    }
    ASSERT_EQ(Setup(kNew, L"/S"), 0u);
    if (c.type == REG_DWORD) {
      DWORD value = 0;
      EXPECT_TRUE(ReadDword(kSettingsKey, L"Language", &value) && value == 1);
    } else {
      EXPECT_EQ(StringOr(kSettingsKey, L"Language", L"(none)"), c.stored);
    }
    EXPECT_EQ(StringOr(kSettingsKey, L"Left", L"(none)"), L"1500");
  }
}

TEST_F(Install, CopyThatDoesNotAnswerStopsInstallerAndUninstallerWithNothingChanged) {
  ASSERT_EQ(Setup(kOld, L"/S"), 0u);
  HANDLE process = Start(Quoted(InstalledExe()) + L" ac");
  ASSERT_TRUE(process);
  HWND copy = WaitForCopy();
  ASSERT_TRUE(copy);
  SetProcessSuspended(ProcessOf(copy), true);

  EXPECT_EQ(Setup(kNew, L"/S /STARTATLOGON"), kStopped);
  ExpectInstalled(kOld);
  std::wstring run;
  EXPECT_FALSE(ReadString(kRunKey, L"Wendax", &run)) << "start at logon was set up";
  EXPECT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"")), kStopped);
  ExpectInstalled(kOld);
  EXPECT_TRUE(Exists(Shortcut()));
  EXPECT_EQ(ExitCodeOf(process, 0), STILL_ACTIVE) << "the copy was left running";

  SetProcessSuspended(ProcessOf(copy), false);
  // Counted as hung until it takes messages again: SMTO_ABORTIFHUNG (the
  // installer's, the clean-up's) would give up on it at once.
  DWORD_PTR answer;
  EXPECT_TRUE(SendMessageTimeoutW(copy, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));
  CloseHandle(process);
}

TEST_F(Install, SilentUninstallRemovesEverythingAndKeepsSettingsUnlessAsked) {
  struct Case {
    const wchar_t* switches;
    bool settingsKept;
  };
  for (const Case& c : {Case{L"", true}, Case{L" /REMOVESETTINGS", false}}) {
    SCOPED_TRACE(c.settingsKept ? "settings kept" : "settings removed");
    SetUp();
    ASSERT_EQ(Setup(kNew, L"/S /STARTATLOGON"), 0u);
    HWND copy = WaitForCopy();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(Command(copy, kBottomItem));

    EXPECT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"") + c.switches), 0u);
    EXPECT_TRUE(RunningCopies().empty());
    EXPECT_FALSE(Exists(InstallDir()));
    EXPECT_FALSE(Exists(Shortcut()));
    std::wstring run;
    EXPECT_FALSE(ReadString(kRunKey, L"Wendax", &run));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    if (c.settingsKept) {
      // Written by the copy as it ended.
      EXPECT_EQ(StringOr(kSettingsKey, L"Bottom", L"(none)"), L"1");
    } else {
      EXPECT_FALSE(KeyExists(L"Software\\BELORAN"));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
