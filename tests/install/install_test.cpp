// The installer and uninstaller under Wine, as a user's machine sees them:
// files, Start-menu shortcut, "Apps & features" entry, the Run value for start
// at logon, upgrade and uninstall while a copy runs, and a copy that does not
// answer. Every test starts from a machine without Wendax; the prefix is this
// test's own (scripts/check-install.sh), so nothing here is shared.
#include <windows.h>
#include <msi.h>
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
// The installer's exit codes when it stops for a copy that does not end, and
// for the wrong Windows.
const DWORD kStopped = 2;
const DWORD kWrongWindows = 3;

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

// --- the per-machine package ----------------------------------------------------

// installer/wendax.wxs's upgrade code: every version of the package has it.
const wchar_t kMsiUpgradeCode[] = L"{08C58001-EA4A-48AA-8F9B-BC7462E47F3F}";

// The product codes of the per-machine packages Windows Installer knows.
std::vector<std::wstring> MachineProducts() {
  std::vector<std::wstring> products;
  wchar_t code[39];
  for (DWORD i = 0; MsiEnumRelatedProductsW(kMsiUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i)
    products.push_back(code);
  return products;
}

std::wstring ProductInfo(const std::wstring& product, const wchar_t* property) {
  wchar_t value[512] = L"";
  DWORD size = 512;
  return MsiGetProductInfoW(product.c_str(), property, value, &size) == ERROR_SUCCESS ? value : L"(none)";
}

// Program Files of this test's bitness, as the package's: "Program Files
// (x86)" for the 32-bit one on 64-bit Windows.
std::wstring MachineDir() { return Folder(CSIDL_PROGRAM_FILES) + L"\\Wendax"; }
std::wstring MachineExe() { return MachineDir() + L"\\wendax.exe"; }

// Values below HKEY_LOCAL_MACHINE in this test's view, the package's.
bool ReadMachineString(const wchar_t* key, const wchar_t* name, std::wstring* value) {
  wchar_t buffer[1024];
  DWORD size = sizeof buffer, type = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  *value = buffer;
  return true;
}

// Runs msiexec with these arguments and returns its exit code.
DWORD Msiexec(const std::wstring& arguments, DWORD timeoutMs = 120000) {
  HANDLE process = Start(L"msiexec.exe " + arguments);
  if (!process) return STILL_ACTIVE;
  const DWORD code = ExitCodeOf(process, timeoutMs);
  CloseHandle(process);
  return code;
}

// The targets of the Wendax entries in this user's Start menu, whichever
// folder they come from (the user's or all users').
std::vector<std::wstring> MenuEntries() {
  std::vector<std::wstring> targets;
  for (int folder : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    const std::wstring lnk = Folder(folder) + L"\\Wendax.lnk";
    if (Exists(lnk)) targets.push_back(LinkTarget(lnk));
  }
  return targets;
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
    // Nor for all users.
    for (const std::wstring& product : MachineProducts()) Msiexec(L"/x " + product + L" /qn");
    ASSERT_TRUE(MachineProducts().empty());
    // Everything in its folder: a replace left for the next restart leaves msi*.tmp.
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((MachineDir() + L"\\*").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((MachineDir() + L"\\" + found.cFileName).c_str());
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    WaitUntil([] { return RemoveDirectoryW(MachineDir().c_str()) || !Exists(MachineDir()); });
    DeleteFileW((Folder(CSIDL_COMMON_PROGRAMS) + L"\\Wendax.lnk").c_str());
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax");
    ASSERT_FALSE(Exists(MachineDir()));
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
    // The links, all below the build's release address (WENDAX_RELEASE_URL).
    const std::wstring home = Widen(RELEASE_ADDRESS);
    for (const Value& v : {Value{L"DisplayName", L"Wendax"}, Value{L"Publisher", L"BELORAN"},
                           Value{L"URLInfoAbout", home}, Value{L"HelpLink", home + L"support/"},
                           Value{L"URLUpdateInfo", home + L"CHANGELOG.md"},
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

TEST_F(Install, Win64InstallerRefusesThirtyTwoBitWindowsWithItsOwnExitCode) {
  if (!*WRONG_WINDOWS_SETUP) GTEST_SKIP() << "a 64-bit prefix: only a 32-bit tree's prefix is the wrong Windows";
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  ASSERT_FALSE(wow64) << "the prefix is not 32-bit Windows";
  for (const wchar_t* switches : {L"/S", L"/S /STARTATLOGON"}) {
    EXPECT_EQ(Setup(Release{FromBuild(WRONG_WINDOWS_SETUP)}, switches), kWrongWindows);
    EXPECT_FALSE(Exists(InstallDir()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    std::wstring run;
    EXPECT_FALSE(ReadString(kRunKey, L"Wendax", &run));
  }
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

#ifdef NEW_MSI
// --- the per-machine package: install, upgrade, uninstall -------------------------

const std::wstring kNewMsi = FromBuild(NEW_MSI);
const std::wstring kOldMsi = FromBuild(OLD_MSI);
// The packages' versions: Windows Installer compares three parts.
const wchar_t kNewMsiVersion[] = L"2.0.3";
const wchar_t kOldMsiVersion[] = L"2.0.2";
const std::wstring kReleaseUrl = Widen(RELEASE_ADDRESS);

class Machine : public Install {
 protected:
  static std::wstring RunCommand() { return Quoted(MachineExe()) + L" ac"; }

  static void ExpectMachineInstalled(const Release& release, const wchar_t* msiVersion) {
    const std::string version(release.version.begin(), release.version.end());
    EXPECT_TRUE(Bytes(MachineExe()) == Bytes(release.exe)) << "wendax.exe is not that of " << version;
    EXPECT_TRUE(Bytes(MachineDir() + L"\\readme.txt") == Bytes(release.readme))
        << "readme.txt is not that of " << version;
    const std::vector<std::wstring> products = MachineProducts();
    ASSERT_EQ(products.size(), 1u) << "one Wendax for all users";
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING), msiVersion);
    // One entry, for all users (Wine's msiexec puts it into the user's menu).
    const std::vector<std::wstring> entries = MenuEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(SamePath(entries[0], MachineExe())) << "shortcut target";
  }

  static void ExpectMachineGone() {
    EXPECT_TRUE(MachineProducts().empty());
    EXPECT_FALSE(Exists(MachineDir()));
    EXPECT_TRUE(MenuEntries().empty());
    std::wstring run;
    EXPECT_FALSE(ReadMachineString(kRunKey, L"Wendax", &run));
  }

  // The machine's Run value, started as the shell starts it at logon: a
  // hidden copy in automatic mode.
  static void ExpectMachineStartRuns() {
    std::wstring run;
    ASSERT_TRUE(ReadMachineString(kRunKey, L"Wendax", &run));
    EXPECT_TRUE(SamePath(run, RunCommand()));
    HANDLE process = Start(run);
    ASSERT_TRUE(process);
    HWND copy = WaitForCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(ProcessOf(copy), GetProcessId(process));
    ASSERT_TRUE(Started(copy));
    EXPECT_TRUE(ModeIs(copy, Mode::Background));
    CloseHandle(process);
    EndCopies();
  }
};

TEST_F(Machine, InstallsForAllUsersWithStartAtLogonOnlyWhenAskedAndUninstallsKeepingSettings) {
  struct Case {
    const wchar_t* properties;
    bool atLogon;
    bool byProductCode;  // uninstalled by its product code, as Intune does
  };
  for (const Case& c : {Case{L"", false, false}, Case{L" STARTATLOGON=1", true, true},
                        Case{L" STARTATLOGON=0", false, true}}) {
    SCOPED_TRACE(testing::Message() << "msiexec /i" << std::string(c.properties, c.properties + wcslen(c.properties)));
    SetUp();
    WriteSetting(L"Left", L"1500");
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn" + c.properties), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    const std::vector<std::wstring> products = MachineProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_PUBLISHER), L"BELORAN");
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_URLINFOABOUT), kReleaseUrl);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_HELPLINK), kReleaseUrl + L"support/");
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_URLUPDATEINFO), kReleaseUrl + L"CHANGELOG.md");
    std::wstring run;
    EXPECT_EQ(ReadMachineString(kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) ExpectMachineStartRuns();
    EXPECT_FALSE(ReadString(kRunKey, L"Wendax", &run)) << "nothing of the user's own";
    EXPECT_TRUE(RunningCopies().empty()) << "the package starts nothing";

    ASSERT_EQ(Msiexec(L"/x " + (c.byProductCode ? products[0] : Quoted(kNewMsi)) + L" /qn"), 0u);
    ExpectMachineGone();
    EXPECT_EQ(StringOr(kSettingsKey, L"Left", L"(none)"), L"1500");
  }
}

TEST_F(Machine, UpgradeReplacesTheOlderVersionAndKeepsItsStartAtLogonUnlessTold) {
  struct Case {
    const wchar_t* before;  // properties of the older version's install
    const wchar_t* now;     // and of the upgrade
    bool atLogon;
  };
  for (const Case& c : {Case{L" STARTATLOGON=1", L"", true}, Case{L" STARTATLOGON=1", L" STARTATLOGON=0", false},
                        Case{L"", L"", false}, Case{L"", L" STARTATLOGON=1", true}}) {
    SCOPED_TRACE(testing::Message() << "older with \"" << std::string(c.before, c.before + wcslen(c.before))
                                    << "\", upgrade with \"" << std::string(c.now, c.now + wcslen(c.now)) << "\"");
    SetUp();
    WriteSetting(L"Left", L"1500");
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn" + c.before), 0u);
    ExpectMachineInstalled(kOld, kOldMsiVersion);
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn" + c.now), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    std::wstring run;
    EXPECT_EQ(ReadMachineString(kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) ExpectMachineStartRuns();
    EXPECT_EQ(StringOr(kSettingsKey, L"Left", L"(none)"), L"1500");
    // And back: the older package refuses to go over the newer one.
    EXPECT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn"), static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    ExpectMachineInstalled(kNew, kNewMsiVersion);
  }
}

#ifdef OTHER_BITNESS_MSI
// One Wendax for all users: the 64-bit package replaces the 32-bit one of the
// same version (and of any older one, as above), wherever that one lives.
TEST_F(Machine, TheOtherBitnessOfTheSameVersionIsReplaced) {
  ASSERT_EQ(Msiexec(L"/i " + Quoted(FromBuild(OTHER_BITNESS_MSI)) + L" /qn STARTATLOGON=1"), 0u);
  const std::wstring otherDir = Folder(CSIDL_PROGRAM_FILESX86) + L"\\Wendax";
  ASSERT_TRUE(Exists(otherDir + L"\\wendax.exe"));
  const std::vector<std::wstring> before = MachineProducts();
  ASSERT_EQ(before.size(), 1u);

  ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn"), 0u);
  ExpectMachineInstalled(kNew, kNewMsiVersion);
  EXPECT_NE(MachineProducts()[0], before[0]);
  EXPECT_FALSE(Exists(otherDir));
  // The 32-bit one's start at logon went with it, and this one keeps it.
  HKEY run32;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ | KEY_WOW64_32KEY, &run32) == ERROR_SUCCESS) {
    EXPECT_NE(RegQueryValueExW(run32, L"Wendax", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(run32);
  }
  ExpectMachineStartRuns();
}
#endif

// Windows Installer under Wine has no Restart Manager, and a package must
// not kill anyone's copy: a running copy either ends the log-off way (and
// stores its settings), or keeps running and its program file is replaced
// at the next restart (exit code 3010). Either way the package's work is done.
TEST_F(Machine, UpgradeAndUninstallWithACopyRunningNeitherFailNorKillIt) {
  const DWORD kRebootRequired = ERROR_SUCCESS_REBOOT_REQUIRED;
  ASSERT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn STARTATLOGON=1"), 0u);
  HANDLE process = Start(Quoted(MachineExe()) + L" auto");
  ASSERT_TRUE(process);
  HWND copy = WaitForCopy();
  ASSERT_TRUE(copy);
  ASSERT_TRUE(Started(copy));

  const DWORD upgrade = Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn");
  EXPECT_TRUE(upgrade == 0 || upgrade == kRebootRequired) << "exit code " << upgrade;
  const std::vector<std::wstring> products = MachineProducts();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING), kNewMsiVersion);
  EXPECT_TRUE(Bytes(MachineDir() + L"\\readme.txt") == Bytes(kNew.readme));
  std::wstring run;
  EXPECT_TRUE(ReadMachineString(kRunKey, L"Wendax", &run));
  const bool stillRunning = ExitCodeOf(process, 0) == STILL_ACTIVE;
  if (stillRunning) {
    // The program file that runs stays until the next restart replaces it.
    EXPECT_EQ(upgrade, kRebootRequired);
    EXPECT_TRUE(Bytes(MachineExe()) == Bytes(kOld.exe));
    wchar_t pending[4096] = L"";
    DWORD size = sizeof pending;
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                           L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, pending, &size),
              ERROR_SUCCESS);
    // Pairs of names, from and to; an empty "to" deletes.
    bool named = false;
    for (const wchar_t* p = pending; p < pending + size / sizeof(wchar_t); p += wcslen(p) + 1)
      named = named || SamePath(p, L"\\??\\" + MachineExe());
    EXPECT_TRUE(named) << "wendax.exe is not replaced at the next restart";
  } else {
    EXPECT_EQ(ExitCodeOf(process, 0), 0u) << "the copy was killed";
    EXPECT_TRUE(Bytes(MachineExe()) == Bytes(kNew.exe));
  }

  const DWORD uninstall = Msiexec(L"/x " + products[0] + L" /qn");
  EXPECT_TRUE(uninstall == 0 || uninstall == kRebootRequired) << "exit code " << uninstall;
  EXPECT_TRUE(MachineProducts().empty());
  EXPECT_TRUE(MenuEntries().empty());
  EXPECT_FALSE(ReadMachineString(kRunKey, L"Wendax", &run));
  EXPECT_FALSE(Exists(MachineDir() + L"\\readme.txt"));
  const DWORD code = ExitCodeOf(process, 0);
  EXPECT_TRUE(code == STILL_ACTIVE || code == 0) << "the copy was killed";
  CloseHandle(process);
  EndCopies();
  // What the next restart would have done, so that the next test starts clean.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations");
}

// --- the per-machine package beside a user's own installation ----------------------

// Both Run values started as the shell starts them at logon, the machine's
// first or second. Returns the machine's start.
HANDLE Logon(bool machineFirst) {
  std::wstring machine, user;
  const bool hasMachine = ReadMachineString(kRunKey, L"Wendax", &machine);
  const bool hasUser = ReadString(kRunKey, L"Wendax", &user);
  HANDLE machineStart = nullptr;
  if (hasMachine && machineFirst) machineStart = Start(machine);
  if (hasUser) CloseHandle(Start(user));
  if (hasMachine && !machineFirst) machineStart = Start(machine);
  return machineStart;
}

class BothPackages : public Machine {
 protected:
  // After a logon: one copy, hidden, of `exe`; or none. The machine's start
  // ended by itself, unless it is the one that runs. (A start that gives way
  // has made its hidden window already, so it is waited for first.)
  static void ExpectAfterLogon(HANDLE machineStart, const std::wstring& exe) {
    if (machineStart && !SamePath(exe, MachineExe()))
      EXPECT_EQ(ExitCodeOf(machineStart, 10000), 0u) << "the machine's start did not give way";
    if (exe.empty()) {
      ASSERT_TRUE(machineStart);
      // Nothing shows up either.
      EXPECT_FALSE(WaitUntil([] { return !RunningCopies().empty(); }, 1000));
    } else {
      HWND copy = WaitForCopy();
      ASSERT_TRUE(copy);
      ASSERT_TRUE(Started(copy));
      EXPECT_TRUE(SamePath(ImageOf(ProcessOf(copy)), exe));
      // Had both started, the second would have shown the first.
      EXPECT_TRUE(ModeIs(copy, Mode::Background));
      EXPECT_EQ(RunningCopies().size(), 1u);
    }
    if (machineStart) CloseHandle(machineStart);
    EndCopies();
  }
};

TEST_F(BothPackages, TheUsersOwnInstallationDecidesAboutStartAtLogonAndTheMenuHasOneEntry) {
  ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn STARTATLOGON=1"), 0u);
  for (bool machineFirst : {true, false}) {
    SCOPED_TRACE(machineFirst ? "machine's Run value first" : "user's Run value first");
    // No Wendax of the user's own: the machine's start at logon runs.
    ExpectAfterLogon(Logon(machineFirst), MachineExe());

    // The user's own, with start at logon: that one runs, once.
    ASSERT_EQ(Setup(kNew, L"/S /STARTATLOGON"), 0u);
    ASSERT_TRUE(WaitForCopy());  // the one the installer starts
    EndCopies();
    ExpectAfterLogon(Logon(machineFirst), InstalledExe());
    EXPECT_EQ(MenuEntries(), std::vector<std::wstring>{MachineExe()}) << "one entry, the machine's";

    // The user's own, without: none runs.
    ASSERT_EQ(Setup(kNew, L"/S /STARTATLOGON=0"), 0u);
    ExpectAfterLogon(Logon(machineFirst), L"");

    // The user's own removed: the machine's runs again, its entry stays.
    ASSERT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"")), 0u);
    ExpectAfterLogon(Logon(machineFirst), MachineExe());
    EXPECT_EQ(MenuEntries(), std::vector<std::wstring>{MachineExe()});
  }
}

// The user's own came first. Windows puts the package's entry into all users'
// menu and shows both until the user's own installer runs again (an upgrade),
// which then drops its entry; Wine's msiexec writes over the user's shortcut.
TEST_F(BothPackages, APackageAfterTheUsersOwnLeavesOneEntryOnceTheUsersInstallerRanAgain) {
  ASSERT_EQ(Setup(kNew, L"/S"), 0u);
  EXPECT_EQ(MenuEntries(), std::vector<std::wstring>{InstalledExe()});
  ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn STARTATLOGON=1"), 0u);
  // Start at logon was left off by the user's own installer: that choice wins.
  ExpectAfterLogon(Logon(true), L"");

  ASSERT_EQ(Setup(kNew, L"/S"), 0u);
  EXPECT_EQ(MenuEntries(), std::vector<std::wstring>{MachineExe()});
  // The user's uninstaller leaves the package's entry alone.
  ASSERT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"")), 0u);
  EXPECT_EQ(MenuEntries(), std::vector<std::wstring>{MachineExe()});
  ExpectAfterLogon(Logon(true), MachineExe());
  // And the package's uninstall takes its entry.
  ASSERT_EQ(Msiexec(L"/x " + Quoted(kNewMsi) + L" /qn"), 0u);
  EXPECT_TRUE(MenuEntries().empty());
}
#endif  // NEW_MSI

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
