// The shared fixture of the installer tests.
#include "install_fixture.h"

#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace install {

// Polls until `cond` holds or `timeoutMs` passed, answering messages sent to
// this thread meanwhile (Wine's broadcasts wait for every thread with a queue).
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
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

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// --- registry ------------------------------------------------

bool ReadString(HKEY root, const wchar_t* key, const wchar_t* name, std::wstring* value) {
  wchar_t buffer[1024];
  DWORD size = sizeof buffer, type = 0;
  if (RegGetValueW(root, key, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS ||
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
  return ReadString(HKEY_CURRENT_USER, key, name, &value) ? value : missing;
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

HANDLE Start(const std::wstring& commandLine, DWORD* pid) {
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

DWORD Uninstall(const std::wstring& commandLine, DWORD timeoutMs) {
  HANDLE process = Start(commandLine);
  if (!process) return STILL_ACTIVE;
  const DWORD code = ExitCodeOf(process, timeoutMs);
  CloseHandle(process);
  // The uninstaller's own file goes a moment after it ended, and with it the
  // folder: the next install must not meet that.
  if (code == 0 && !WaitUntil([] { return !Exists(InstallDir()); }, 20000)) return STILL_ACTIVE;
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

HWND WaitForCopy(DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> copies = RunningCopies();
        found = copies.size() == 1 ? copies[0] : nullptr;
        return found != nullptr;
      },
      timeoutMs);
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
    SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000,
                        &answer);
    SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000,
                        &answer);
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
  return MsiGetProductInfoW(product.c_str(), property, value, &size) == ERROR_SUCCESS ? value
                                                                                      : L"(none)";
}

// Program Files of this test's bitness, as the package's: "Program Files
// (x86)" for the 32-bit one on 64-bit Windows.
std::wstring MachineDir() { return Folder(CSIDL_PROGRAM_FILES) + L"\\Wendax"; }
std::wstring MachineExe() { return MachineDir() + L"\\wendax.exe"; }

// Runs msiexec with these arguments and returns its exit code.
DWORD Msiexec(const std::wstring& arguments, DWORD timeoutMs) {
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

const Release kOld{FromBuild(OLD_SETUP), Widen(OLD_VERSION), FromBuild(OLD_EXE),
                   FromBuild(OLD_README), Widen(OLD_DISPLAY_VERSION)};
const Release kNew{FromBuild(NEW_SETUP), Widen(NEW_VERSION), FromBuild(NEW_EXE),
                   FromBuild(NEW_README), Widen(NEW_DISPLAY_VERSION)};
const std::wstring kLicense = FromBuild(LICENSE_FILE);

const char* Name(Mode mode) {
  return mode == Mode::Background ? "background" : mode == Mode::Automatic ? "automatic" : "manual";
}

bool ModeIs(HWND copy, Mode mode) {
  const bool visible = IsWindowVisible(copy) != FALSE;
  const bool ticked =
      SendMessageW(GetDlgItem(copy, kAutomaticBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  switch (mode) {
    case Mode::Background:
      return !visible && ticked;
    case Mode::Automatic:
      return visible && ticked;
    case Mode::Manual:
      return visible && !ticked;
  }
  return false;
}

void Install::SetUp() {
  EndCopies();
  for (const wchar_t* file : {L"wendax.exe", L"readme.txt", L"LICENSE.txt", L"uninstall.exe"})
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
  // No file operations left for a restart by a test before.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations");
  ASSERT_FALSE(Exists(MachineDir()));
}

DWORD Install::Setup(const Release& release, const std::wstring& switches) {
  HANDLE setup = Start(Quoted(release.setup) + L" " + switches);
  if (!setup) return STILL_ACTIVE;
  const DWORD code = ExitCodeOf(setup, 60000);
  CloseHandle(setup);
  return code;
}

void Install::ExpectInstalled(const Release& release) {
  const std::string version(release.version.begin(), release.version.end());
  EXPECT_TRUE(Bytes(InstalledExe()) == Bytes(release.exe))
      << "wendax.exe is not that of " << version;
  EXPECT_TRUE(Bytes(InstallDir() + L"\\readme.txt") == Bytes(release.readme))
      << "readme.txt is not that of " << version;
  EXPECT_TRUE(Bytes(InstallDir() + L"\\LICENSE.txt") == Bytes(kLicense)) << "LICENSE.txt";
  EXPECT_EQ(StringOr(kUninstallKey, L"DisplayVersion", L"(none)"), release.display);
}

std::wstring Install::Settings() {
  std::wstring all;
  for (const wchar_t* name : {L"Left", L"Top", L"onTop", L"Bottom", L"Killer", L"Language"})
    all += std::wstring(name) + L"=" + StringOr(kSettingsKey, name, L"(none)") + L";";
  return all;
}

#ifdef NEW_MSI
const std::wstring kNewMsi = FromBuild(NEW_MSI);
const std::wstring kOldMsi = FromBuild(OLD_MSI);
const std::wstring kReleaseUrl = Widen(RELEASE_ADDRESS);

void Machine::ExpectMachineInstalled(const Release& release, const wchar_t* msiVersion) {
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

void Machine::ExpectMachineGone() {
  EXPECT_TRUE(MachineProducts().empty());
  EXPECT_FALSE(Exists(MachineDir()));
  EXPECT_TRUE(MenuEntries().empty());
  std::wstring run;
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
}

void Machine::ExpectMachineStartRuns() {
  std::wstring run;
  ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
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
#endif  // NEW_MSI

}  // namespace install

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
