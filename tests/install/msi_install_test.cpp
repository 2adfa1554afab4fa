// The per-machine package under Wine: install for all users, start at logon,
// upgrade (also across bitness), uninstall, a copy running meanwhile, and a
// double-clicked package.
#include "install_fixture.h"

#include <msi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#ifdef NEW_MSI
namespace install {
namespace {

const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const DWORD kRebootRequired = ERROR_SUCCESS_REBOOT_REQUIRED;

// The file operations left for the next restart, in their order: from and
// to, each without its "\??\" (and a "to" without its "!"); an empty "to"
// deletes.
std::vector<std::pair<std::wstring, std::wstring>> PendingFileOperations() {
  std::vector<wchar_t> buffer(32768);
  DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  std::vector<std::pair<std::wstring, std::wstring>> operations;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations",
                   RRF_RT_REG_MULTI_SZ, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
    return operations;
  std::vector<std::wstring> names;
  for (const wchar_t* p = buffer.data(); p < buffer.data() + size / sizeof(wchar_t);
       p += wcslen(p) + 1) {
    std::wstring name = p;
    if (!name.empty() && name[0] == L'!') name.erase(0, 1);
    if (name.rfind(L"\\??\\", 0) == 0) name.erase(0, 4);
    names.push_back(name);
  }
  for (size_t i = 0; i + 1 < names.size(); i += 2) operations.emplace_back(names[i], names[i + 1]);
  return operations;
}

bool DeletedAtRestart(const std::wstring& path) {
  for (const auto& [from, to] : PendingFileOperations())
    if (SamePath(from, path) && to.empty()) return true;
  return false;
}

// What the next restart does with them, once no copy runs any more.
void Restart() {
  EndCopies();
  for (const auto& [from, to] : PendingFileOperations()) {
    // An ended process's files stay busy for a moment under Wine.
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (to.empty() && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      RemoveDirectoryW(from.c_str());  // only when empty by then
    else if (to.empty())
      WaitUntil(
          [&] { return DeleteFileW(from.c_str()) || GetLastError() != ERROR_SHARING_VIOLATION; });
    else
      WaitUntil([&] {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ||
               GetLastError() != ERROR_SHARING_VIOLATION;
      });
  }
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations");
}

bool SixtyFourBitTest() { return sizeof(void*) == 8; }

// A text value below HKEY_LOCAL_MACHINE in one registry view; "" when missing.
std::wstring MachineString(REGSAM view, const std::wstring& key, const wchar_t* name) {
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
      ERROR_SUCCESS)
    return L"";
  wchar_t buffer[1024] = L"";
  DWORD size = sizeof buffer - sizeof(wchar_t), type = 0;
  const LSTATUS status =
      RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(opened);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(buffer) : std::wstring();
}

const REGSAM kThisView = SixtyFourBitTest() ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
const REGSAM kOtherView = SixtyFourBitTest() ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;

std::wstring EntryKey(const std::wstring& product) {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
}

// A control of a visible window of the process: its class, and its text when given.
struct ControlSearch {
  DWORD pid;
  const wchar_t* type;
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM lparam) {
  auto* search = reinterpret_cast<ControlSearch*>(lparam);
  wchar_t type[64] = L"", text[256] = L"";
  GetClassNameW(child, type, 64);
  GetWindowTextW(child, text, 256);
  if (IsWindowVisible(child) && _wcsicmp(type, search->type) == 0 &&
      (!search->text || wcscmp(text, search->text) == 0))
    search->found = child;
  return search->found == nullptr;
}

BOOL CALLBACK SearchWindow(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<ControlSearch*>(lparam);
  if (ProcessOf(hwnd) == search->pid && IsWindowVisible(hwnd))
    EnumChildWindows(hwnd, MatchControl, lparam);
  return search->found == nullptr;
}

HWND ControlOf(DWORD pid, const wchar_t* type, const wchar_t* text = nullptr) {
  ControlSearch search{pid, type, text, nullptr};
  EnumWindows(SearchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK AddText(HWND child, LPARAM lparam) {
  wchar_t text[2048] = L"";
  if (IsWindowVisible(child) && GetWindowTextW(child, text, 2048))
    *reinterpret_cast<std::wstring*>(lparam) += std::wstring(text) + L"\n";
  return TRUE;
}

// The texts a dialog shows, one per line.
std::wstring TextsOf(HWND dialog) {
  std::wstring texts;
  EnumChildWindows(dialog, AddText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Whether the machine's interface speaks German, as the package reads it when
// nothing names a language. INSTALL_TEST_LANGUAGE (de or en) says which one
// the run is meant to have.
bool MachineSpeaksGerman() {
  const bool german = PRIMARYLANGID(GetSystemDefaultUILanguage()) == LANG_GERMAN;
  char meant[8] = "";
  if (GetEnvironmentVariableA("INSTALL_TEST_LANGUAGE", meant, sizeof meant)) {
    EXPECT_STREQ(meant, german ? "de" : "en") << "the locale did not reach this test";
  }
  return german;
}

// The "Apps & features" name, in the language the package was given.
std::wstring EntryName(bool german) {
  return german ? L"Wendax (alle Benutzer)" : L"Wendax (all users)";
}

const wchar_t kMachineSettingsKey[] = L"Software\\BELORAN\\Wendax";

// The language a copy of `exe` started by this user shows, by its check box's
// caption: "de", "en", or what it says.
std::wstring LanguageOfAStart(const std::wstring& exe) {
  HANDLE process = Start(Quoted(exe));
  if (!process) return L"(not started)";
  HWND copy = WaitForCopy();
  std::wstring language = L"(no window)";
  if (copy && Started(copy)) {
    wchar_t text[64] = L"";
    GetWindowTextW(GetDlgItem(copy, kAutomaticBox), text, 64);
    language = wcscmp(text, L"&automatisch") == 0 ? L"de"
               : wcscmp(text, L"&automatic") == 0 ? L"en"
                                                  : text;
  }
  EndCopies();
  CloseHandle(process);
  // Wine lets go of an ended process's program file a moment after the end;
  // until then a removal leaves it for the next restart.
  WaitUntil([&] {
    HANDLE file = CreateFileW(exe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return true;
  });
  return language;
}

// The product's "Apps & features" entry: InstallLocation, and an icon that
// Wine's list shows (DisplayIcon: Wine's list reads that value only).
void ExpectAppsEntry(const std::wstring& product) {
  EXPECT_TRUE(
      SamePath(ProductInfo(product, INSTALLPROPERTY_INSTALLLOCATION), MachineDir() + L"\\"));
  // The entry is where its DisplayName is.
  const REGSAM view =
      MachineString(kThisView, EntryKey(product), L"DisplayName").empty() ? kOtherView : kThisView;
  // Told apart from a user's own "Wendax", in the machine's language.
  ASSERT_EQ(MachineString(view, EntryKey(product), L"DisplayName"),
            EntryName(MachineSpeaksGerman()));
  const std::wstring icon = MachineString(view, EntryKey(product), L"DisplayIcon");
  EXPECT_TRUE(SamePath(icon, MachineExe() + L",0")) << "DisplayIcon";
  HICON small = nullptr;
  EXPECT_EQ(ExtractIconExW(MachineExe().c_str(), 0, nullptr, &small, 1), 1u) << "no icon to show";
  if (small) DestroyIcon(small);
}

TEST_F(Machine, InstallsForAllUsersWithStartAtLogonOnlyWhenAskedAndUninstallsKeepingSettings) {
  struct Case {
    const wchar_t* properties;
    bool atLogon;
    bool byProductCode;  // uninstalled by its product code, as Intune does
  };
  for (const Case& c : {Case{L"", false, false}, Case{L" STARTATLOGON=1", true, true},
                        Case{L" STARTATLOGON=0", false, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "msiexec /i" << std::string(c.properties, c.properties + wcslen(c.properties)));
    SetUp();
    WriteSetting(L"Left", L"1500");
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn" + c.properties), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    const std::vector<std::wstring> products = MachineProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_PUBLISHER), L"BELORAN");
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_URLINFOABOUT), kReleaseUrl);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_HELPLINK), kReleaseUrl + L"support/");
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_URLUPDATEINFO),
              kReleaseUrl + L"CHANGELOG.md");
    ExpectAppsEntry(products[0]);
    std::wstring run;
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) ExpectMachineStartRuns();
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run))
        << "nothing of the user's own";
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
  for (const Case& c :
       {Case{L" STARTATLOGON=1", L"", true}, Case{L" STARTATLOGON=1", L" STARTATLOGON=0", false},
        Case{L"", L"", false}, Case{L"", L" STARTATLOGON=1", true}}) {
    SCOPED_TRACE(testing::Message()
                 << "older with \"" << std::string(c.before, c.before + wcslen(c.before))
                 << "\", upgrade with \"" << std::string(c.now, c.now + wcslen(c.now)) << "\"");
    SetUp();
    WriteSetting(L"Left", L"1500");
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn" + c.before), 0u);
    ExpectMachineInstalled(kOld, kOldMsiVersion);
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn" + c.now), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    std::wstring run;
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) ExpectMachineStartRuns();
    EXPECT_EQ(StringOr(kSettingsKey, L"Left", L"(none)"), L"1500");
    // And back: the older package refuses to go over the newer one.
    EXPECT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn"),
              static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    ExpectMachineInstalled(kNew, kNewMsiVersion);
  }
}

// Windows Installer under Wine has no Restart Manager, and a package must
// not kill anyone's copy: a running copy either ends the log-off way (and
// stores its settings), or keeps running and its program file is replaced
// at the next restart (exit code 3010). Either way the package's work is done.
TEST_F(Machine, UpgradeAndUninstallWithACopyRunningNeitherFailNorKillIt) {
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
  EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
  const bool stillRunning = ExitCodeOf(process, 0) == STILL_ACTIVE;
  if (stillRunning) {
    // The program file that runs stays until the next restart replaces it.
    EXPECT_EQ(upgrade, kRebootRequired);
    EXPECT_TRUE(Bytes(MachineExe()) == Bytes(kOld.exe));
    bool named = false;
    for (const auto& [from, to] : PendingFileOperations())
      named = named || SamePath(to, MachineExe());
    EXPECT_TRUE(named) << "wendax.exe is not replaced at the next restart";
  } else {
    EXPECT_EQ(ExitCodeOf(process, 0), 0u) << "the copy was killed";
    EXPECT_TRUE(Bytes(MachineExe()) == Bytes(kNew.exe));
  }

  const DWORD uninstall = Msiexec(L"/x " + products[0] + L" /qn");
  EXPECT_TRUE(MachineProducts().empty());
  EXPECT_TRUE(MenuEntries().empty());
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
  EXPECT_FALSE(Exists(MachineDir() + L"\\readme.txt"));
  const DWORD code = ExitCodeOf(process, 0);
  EXPECT_TRUE(code == STILL_ACTIVE || code == 0) << "the copy was killed";
  if (code == STILL_ACTIVE) {
    // The program file it holds goes at the next restart, and its folder with it.
    EXPECT_EQ(uninstall, kRebootRequired);
    EXPECT_TRUE(DeletedAtRestart(MachineExe())) << "wendax.exe is not deleted at the next restart";
    EXPECT_TRUE(DeletedAtRestart(MachineDir()));
  } else {
    EXPECT_EQ(uninstall, 0u);
  }
  CloseHandle(process);
  Restart();
  EXPECT_FALSE(Exists(MachineDir())) << "Wendax is left after the restart";
}

// One Wendax for all users whichever bitness comes second (on 64-bit
// Windows; here of the same version): the package that replaces the
// other keeps its start at logon (in its own registry view), and
// leaves nothing of the other, not even the program file that a copy held
// while it ran (deleted at the next restart then).
TEST_F(Machine, StartAtLogonIsKeptAcrossBitnessAndNothingOfTheOtherStays) {
  BOOL wow64 = FALSE;
  if (!SixtyFourBitTest() && !(IsWow64Process(GetCurrentProcess(), &wow64) && wow64))
    GTEST_SKIP() << "32-bit Windows: one bitness only";
  struct Package {
    std::wstring msi, dir;
    REGSAM view;
  };
  wchar_t native[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH);
  const Package mine{kNewMsi, MachineDir(), kThisView};
  const Package other{
      FromBuild(OTHER_BITNESS_MSI),
      (SixtyFourBitTest() ? Folder(CSIDL_PROGRAM_FILESX86) : std::wstring(native)) + L"\\Wendax",
      kOtherView};
  struct Case {
    bool otherFirst;
    bool copyRuns;  // a copy of the first one runs during the upgrade
  };
  for (const Case& c :
       {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    const Package& first = c.otherFirst ? other : mine;
    const Package& second = c.otherFirst ? mine : other;
    SCOPED_TRACE(testing::Message() << (c.otherFirst ? "other bitness first" : "this bitness first")
                                    << (c.copyRuns ? ", a copy running" : ""));
    SetUp();
    // In the language the machine does not speak, which the second keeps.
    const bool english = !MachineSpeaksGerman();
    ASSERT_EQ(Msiexec(L"/i " + Quoted(first.msi) + L" /qn STARTATLOGON=1 LANGUAGE=" +
                      (english ? L"German" : L"English")),
              0u);
    ASSERT_TRUE(Exists(first.dir + L"\\wendax.exe"));
    HANDLE copy = nullptr;
    if (c.copyRuns) {
      copy = Start(Quoted(first.dir + L"\\wendax.exe") + L" auto");
      ASSERT_TRUE(copy);
      HWND window = WaitForCopy();
      ASSERT_TRUE(window);
      ASSERT_TRUE(Started(window));
    }

    const DWORD upgrade = Msiexec(L"/i " + Quoted(second.msi) + L" /qn");
    // Wine runs the older package's removal as a process of its own and
    // drops its 3010; Windows passes it on.
    EXPECT_TRUE(upgrade == 0 || upgrade == kRebootRequired) << "exit code " << upgrade;
    const std::vector<std::wstring> products = MachineProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_TRUE(
        SamePath(ProductInfo(products[0], INSTALLPROPERTY_INSTALLLOCATION), second.dir + L"\\"));
    EXPECT_TRUE(SamePath(MachineString(second.view, kRunKey, L"Wendax"),
                         Quoted(second.dir + L"\\wendax.exe") + L" ac"))
        << "start at logon was lost";
    EXPECT_EQ(MachineString(first.view, kRunKey, L"Wendax"), L"")
        << "the other's start at logon stayed";
    EXPECT_EQ(MachineString(second.view, kMachineSettingsKey, L"Language"), english ? L"0" : L"1")
        << "the language was lost";
    EXPECT_EQ(MachineString(first.view, kMachineSettingsKey, L"Language"), L"")
        << "the other's language stayed";
    if (c.copyRuns) {
      const DWORD code = ExitCodeOf(copy, 0);
      EXPECT_TRUE(code == STILL_ACTIVE || code == 0) << "the copy was killed";
      if (code == STILL_ACTIVE) {
        EXPECT_TRUE(DeletedAtRestart(first.dir + L"\\wendax.exe"))
            << "the other's wendax.exe is left for good";
        EXPECT_TRUE(DeletedAtRestart(first.dir));
      }
      CloseHandle(copy);
      Restart();
    }
    EXPECT_FALSE(Exists(first.dir)) << "the other's folder stayed";
    if (&second == &mine)
      ExpectMachineInstalled(kNew, kNewMsiVersion);
    else
      EXPECT_TRUE(Bytes(second.dir + L"\\wendax.exe") == Bytes(kNew.exe));
    // Started as the shell does at logon: one copy, in the background.
    HANDLE start = Start(MachineString(second.view, kRunKey, L"Wendax"));
    ASSERT_TRUE(start);
    HWND started = WaitForCopy();
    ASSERT_TRUE(started);
    ASSERT_TRUE(Started(started));
    EXPECT_TRUE(SamePath(ImageOf(ProcessOf(started)), second.dir + L"\\wendax.exe"));
    EXPECT_TRUE(ModeIs(started, Mode::Background));
    CloseHandle(start);
    EndCopies();
  }
}

// Every user's first start speaks the package's LANGUAGE, by default the
// machine's interface language, and keeps it as the user's own; a language
// the user stored wins; an upgrade keeps the language unless told otherwise.
// Without the package a first start is German.
TEST_F(Machine, EveryUsersFirstStartSpeaksThePackagesLanguage) {
  const bool german = MachineSpeaksGerman();
  const wchar_t* const other = german ? L" LANGUAGE=English" : L" LANGUAGE=German";
  struct Case {
    const wchar_t* before;  // an older version installed first with these properties
    const wchar_t* properties;
    bool english;           // the machine's language the package sets
    const wchar_t* stored;  // the user's own language before the first start
  };
  const Case cases[] = {
      {nullptr, L"", !german, nullptr},
      {nullptr, L" LANGUAGE=English", true, nullptr},
      {nullptr, L" LANGUAGE=German", false, nullptr},
      {nullptr, L" LANGUAGE=english", true, nullptr},
      {nullptr, L" LANGUAGE=English", true, L"0"},
      {nullptr, L" LANGUAGE=German", false, L"1"},
      {other, L"", german, nullptr},
      {other, german ? L" LANGUAGE=German" : L" LANGUAGE=English", !german, nullptr},
  };
  for (const Case& c : cases) {
    const std::wstring trace =
        (c.before ? L"over an older version with" + std::wstring(c.before) + L", " : L"") +
        L"msiexec /i" + c.properties + (c.stored ? L", the user's own stored" : L"");
    SCOPED_TRACE(std::string(trace.begin(), trace.end()));
    SetUp();
    if (c.before) {
      ASSERT_EQ(Msiexec(L"/i " + Quoted(kOldMsi) + L" /qn" + c.before), 0u);
    }
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn" + c.properties), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    EXPECT_EQ(MachineString(kThisView, kMachineSettingsKey, L"Language"), c.english ? L"1" : L"0");
    const std::vector<std::wstring> products = MachineProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_INSTALLEDPRODUCTNAME),
              EntryName(!c.english));
    if (c.stored) WriteSetting(L"Language", c.stored);
    const bool english = c.stored ? wcscmp(c.stored, L"1") == 0 : c.english;
    EXPECT_EQ(LanguageOfAStart(MachineExe()), english ? L"en" : L"de");
    EXPECT_EQ(StringOr(kSettingsKey, L"Language", L"(none)"), english ? L"1" : L"0")
        << "the first start's language is not the user's own";
    ASSERT_EQ(Msiexec(L"/x " + products[0] + L" /qn"), 0u);
    ExpectMachineGone();
    EXPECT_EQ(MachineString(kThisView, kMachineSettingsKey, L"Language"), L"");
  }

  // Nothing known: no package, nothing stored.
  SetUp();
  EXPECT_EQ(LanguageOfAStart(kNew.exe), L"de");

  // Neither German nor English.
  EXPECT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn LANGUAGE=French"),
            static_cast<DWORD>(ERROR_INSTALL_FAILURE));
  EXPECT_TRUE(MachineProducts().empty());
  EXPECT_FALSE(Exists(MachineDir()));
}

// What the dialogs say, in the language of the user's interface.
struct DialogTexts {
  const wchar_t *install, *cancel, *finish, *about, *installed, *removed, *stopped;
};
const DialogTexts kEnglishDialogs = {
    L"Install",
    L"Cancel",
    L"Finish",
    L" is about to be installed for all users of this computer, in ",
    L" is installed for all users",
    L" is removed from this computer",
    L": stopped before it was done, nothing was changed"};
const DialogTexts kGermanDialogs = {
    L"Installieren",
    L"Abbrechen",
    L"Fertig",
    L" wird f\u00FCr alle Benutzer dieses Computers installiert, im Ordner ",
    L" ist f\u00FCr alle Benutzer dieses Computers installiert",
    L" ist von diesem Computer entfernt",
    L": vor dem Ende abgebrochen, nichts wurde ge\u00E4ndert"};

const DialogTexts& UsersDialogs() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? kGermanDialogs
                                                                  : kEnglishDialogs;
}

void Click(HWND button) {
  PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// Double-clicked (the full user interface), the package first says what it
// does, with Install and Cancel, in the language of the user's interface, and changes nothing
// before Install; then it shows its progress and how it ended. Its removal from Apps & features
// starts at once. The reduced interfaces of deployment install as well.
TEST_F(Machine, ADoubleClickedPackageAsksFirstInTheUsersLanguageThenShowsItsProgressAndHowItEnded) {
  const DialogTexts& t = UsersDialogs();
  enum class Run { Cancelled, Installed, Removed };
  for (Run run : {Run::Cancelled, Run::Installed, Run::Removed}) {
    const bool removing = run == Run::Removed;
    SCOPED_TRACE(removing                ? "removed from Apps & features"
                 : run == Run::Cancelled ? "double-clicked, cancelled"
                                         : "double-clicked");
    const std::wstring command = removing ? L"msiexec.exe /x" + MachineProducts().at(0)
                                          : L"msiexec.exe /i " + Quoted(kNewMsi);
    DWORD pid = 0;
    HANDLE process = Start(command, &pid);
    ASSERT_TRUE(process);
    bool progress = false;
    if (!removing) {
      HWND install = nullptr, cancel = nullptr;
      ASSERT_TRUE(WaitUntil(
          [&] {
            progress = progress || ControlOf(pid, L"msctls_progress32");
            install = ControlOf(pid, L"Button", t.install);
            cancel = ControlOf(pid, L"Button", t.cancel);
            return install && cancel;
          },
          60000))
          << "no first dialog with Install and Cancel";
      EXPECT_EQ(GetParent(install), GetParent(cancel));
      EXPECT_FALSE(progress) << "the work began before Install";
      const std::wstring texts = TextsOf(GetParent(install));
      EXPECT_NE(texts.find(L"Wendax " + kNew.version + t.about + MachineDir()), std::wstring::npos)
          << std::string(texts.begin(), texts.end());
      EXPECT_TRUE(MachineProducts().empty()) << "installed before Install";
      EXPECT_FALSE(Exists(MachineDir()));
      Click(run == Run::Cancelled ? cancel : install);
    }
    // The progress shows while the work lasts (a few hundred ms at least);
    // the end stays until it is closed.
    HWND finish = nullptr;
    bool asked = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
          progress = progress || ControlOf(pid, L"msctls_progress32");
          asked = asked || ControlOf(pid, L"Button", t.install);
          return (finish = ControlOf(pid, L"Button", t.finish)) != nullptr;
        },
        60000))
        << "no end shows";
    EXPECT_EQ(progress, run != Run::Cancelled) << "progress";
    if (removing) {
      EXPECT_FALSE(asked) << "a removal asks first";
    }
    const std::wstring texts = TextsOf(GetParent(finish));
    const std::wstring done = L"Wendax " + kNew.version +
                              (removing                ? t.removed
                               : run == Run::Cancelled ? t.stopped
                                                       : t.installed);
    EXPECT_NE(texts.find(done), std::wstring::npos) << std::string(texts.begin(), texts.end());
    EXPECT_EQ(texts.find(removing ? t.installed : t.removed), std::wstring::npos);
    // The end comes once the work is done.
    if (run == Run::Installed)
      ExpectMachineInstalled(kNew, kNewMsiVersion);
    else
      ExpectMachineGone();
    Click(finish);
    EXPECT_EQ(ExitCodeOf(process, 30000),
              run == Run::Cancelled ? static_cast<DWORD>(ERROR_INSTALL_USEREXIT) : 0u);
    CloseHandle(process);
  }

  for (const wchar_t* ui : {L" /qb", L" /passive"}) {
    SCOPED_TRACE(testing::Message() << "msiexec /i" << std::string(ui, ui + wcslen(ui)));
    ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + ui), 0u);
    ExpectMachineInstalled(kNew, kNewMsiVersion);
    ASSERT_EQ(Msiexec(L"/x " + Quoted(kNewMsi) + L" /qn"), 0u);
    ExpectMachineGone();
  }
}
}  // namespace
}  // namespace install
#endif  // NEW_MSI
