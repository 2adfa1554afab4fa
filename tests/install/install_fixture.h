// The fixture of the installer tests under Wine: the places a user's machine
// keeps Wendax (files, Start-menu shortcuts, "Apps & features" entries, Run
// values, settings), the processes the tests start and wait for, and a
// machine without Wendax before every test. The prefix is these tests' own
// (scripts/check-install.sh), so nothing here is shared.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace install {

inline const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";
inline const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const wchar_t kSettingsKey[] = L"Software\\BELORAN\\Wendax\\Window";
inline const wchar_t kMainClass[] = L"WendaxMain";
// The program's command ids (its menu items and check box).
inline const WPARAM kBottomItem = 201;
inline const int kAutomaticBox = 101;
// The installer's exit codes when it stops for a copy that does not end, and
// for the wrong Windows.
inline const DWORD kStopped = 2;
inline const DWORD kWrongWindows = 3;

/// Polls until `cond` holds or `timeoutMs` passed, answering messages sent to
/// this thread meanwhile (Wine's broadcasts wait for every thread with a queue).
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 5000);

std::wstring Widen(const char* s);
/// A path of the build (Unix) as Wine's drive Z: shows it.
std::wstring FromBuild(const char* unixPath);
std::wstring Folder(int csidl);
std::wstring Quoted(const std::wstring& path);

/// Where the per-user installer puts Wendax.
std::wstring InstallDir();
std::wstring InstalledExe();
std::wstring Shortcut();

bool Exists(const std::wstring& path);
std::string Bytes(const std::wstring& path);
bool SamePath(const std::wstring& a, const std::wstring& b);

// --- registry ----------------------------------------------------------------------

/// A REG_SZ value below `root` (HKEY_LOCAL_MACHINE in this test's view).
bool ReadString(HKEY root, const wchar_t* key, const wchar_t* name, std::wstring* value);
/// The current user's: a DWORD, a text or `missing`, whether a key exists.
bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD* value);
std::wstring StringOr(const wchar_t* key, const wchar_t* name, const wchar_t* missing);
bool KeyExists(const wchar_t* key);
void WriteSetting(const wchar_t* name, const wchar_t* value);

// --- processes -----------------------------------------------------------------------

/// The exit code, STILL_ACTIVE if the process did not end within `timeoutMs`.
DWORD ExitCodeOf(HANDLE process, DWORD timeoutMs);
HANDLE Start(const std::wstring& commandLine, DWORD* pid = nullptr);
/// Runs an uninstall command and waits for it; after a successful one also
/// until the folder has gone. STILL_ACTIVE if anything took too long.
DWORD Uninstall(const std::wstring& commandLine, DWORD timeoutMs = 60000);
/// The main windows of the running copies, hidden ones too.
std::vector<HWND> RunningCopies();
/// The one running copy's window, once there is exactly one.
HWND WaitForCopy(DWORD timeoutMs = 20000);
DWORD ProcessOf(HWND hwnd);
/// Waits until the copy has finished starting and waits for input.
bool Started(HWND hwnd);
std::wstring ImageOf(DWORD pid);
/// Sends one of the program's menu commands and returns once it was handled.
bool Command(HWND hwnd, WPARAM id);
/// Ends every running copy the way log-off does; killed only if that fails.
void EndCopies();
std::wstring LinkTarget(const std::wstring& lnk);

/// How a copy runs, as seen from outside: hidden (background), or shown with
/// automatic mode's box ticked or not.
enum class Mode { Background, Automatic, Manual };
const char* Name(Mode mode);
bool ModeIs(HWND copy, Mode mode);

// --- the per-machine package ---------------------------------------------------------

/// The product codes of the per-machine packages Windows Installer knows.
std::vector<std::wstring> MachineProducts();
std::wstring ProductInfo(const std::wstring& product, const wchar_t* property);
/// Program Files of this test's bitness, as the package's: "Program Files
/// (x86)" for the 32-bit one on 64-bit Windows.
std::wstring MachineDir();
std::wstring MachineExe();
/// Runs msiexec with these arguments and returns its exit code.
DWORD Msiexec(const std::wstring& arguments, DWORD timeoutMs = 120000);
/// The targets of the Wendax entries in this user's Start menu, whichever
/// folder they come from (the user's or all users').
std::vector<std::wstring> MenuEntries();

struct Release {
  std::wstring setup, version, exe, readme;
  std::wstring display;  // the DisplayVersion its "Apps & features" entry shows
};
extern const Release kOld;
extern const Release kNew;
/// The licence every release installs beside the program.
extern const std::wstring kLicense;

class Install : public ::testing::Test {
 protected:
  /// A machine without Wendax: no copy, files, shortcut, entries or settings.
  void SetUp() override;
  void TearDown() override { EndCopies(); }

  /// The installer does its work in its own process; what it starts (a copy
  /// in the background) is not waited for.
  static DWORD Setup(const Release& release, const std::wstring& switches);
  static void ExpectInstalled(const Release& release);
  /// The stored settings, "name=value;" in the program's order.
  static std::wstring Settings();
};

#ifdef NEW_MSI
extern const std::wstring kNewMsi;
extern const std::wstring kOldMsi;
// The packages' versions: Windows Installer compares three parts.
inline const wchar_t kNewMsiVersion[] = L"" NEW_MSI_VERSION;
inline const wchar_t kOldMsiVersion[] = L"2.0.2";
extern const std::wstring kReleaseUrl;

class Machine : public Install {
 protected:
  static std::wstring RunCommand() { return Quoted(MachineExe()) + L" ac"; }
  static void ExpectMachineInstalled(const Release& release, const wchar_t* msiVersion);
  static void ExpectMachineGone();
  /// The machine's Run value, started as the shell starts it at logon: a
  /// hidden copy in automatic mode.
  static void ExpectMachineStartRuns();
};
#endif  // NEW_MSI

}  // namespace install
