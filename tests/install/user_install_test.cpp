// The per-user installer and uninstaller under Wine, as a user's machine sees
// them: files, Start-menu shortcut, "Apps & features" entry, the Run value for
// start at logon, upgrade and uninstall while a copy runs, and a copy that
// does not answer.
#include "install_fixture.h"

#include "SuspendProcess.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <cmath>
#include <cwchar>
#include <functional>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace install {
namespace {

// The names in %TEMP%, sorted.
std::vector<std::wstring> TempEntries() {
  wchar_t temp[MAX_PATH];
  std::vector<std::wstring> names;
  if (!GetTempPathW(MAX_PATH, temp)) return names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((std::wstring(temp) + L"*").c_str(), &found);
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
    if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
      names.push_back(found.cFileName);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Install, SilentInstallMakesFilesShortcutAndAppsEntryAndRunValueOnlyWhenAsked) {
  struct Case {
    const wchar_t* switches;
    bool atLogon;
  };
  for (const Case& c :
       {Case{L"/S", false}, Case{L"/S /STARTATLOGON", true}, Case{L"/S /STARTATLOGON=0", false}}) {
    SCOPED_TRACE(testing::Message()
                 << "setup " << std::string(c.switches, c.switches + wcslen(c.switches)));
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
                           // In place: the caller waits for the uninstall itself.
                           Value{L"UninstallString", uninstaller + L" _?=" + dir},
                           Value{L"QuietUninstallString", uninstaller + L" /S _?=" + dir}}) {
      std::wstring got;
      EXPECT_TRUE(ReadString(HKEY_CURRENT_USER, kUninstallKey, v.name, &got) &&
                  SamePath(got, v.want))
          << std::string(v.name, v.name + wcslen(v.name));
    }
    DWORD flag = 0, size = 0;
    EXPECT_TRUE(ReadDword(kUninstallKey, L"NoModify", &flag) && flag == 1);
    EXPECT_TRUE(ReadDword(kUninstallKey, L"NoRepair", &flag) && flag == 1);
    // In KB, of the installed files, as the pages say (the interactive test
    // compares the two).
    const size_t bytes = Bytes(InstalledExe()).size() + Bytes(dir + L"\\readme.txt").size() +
                         Bytes(dir + L"\\LICENSE.txt").size();
    EXPECT_TRUE(ReadDword(kUninstallKey, L"EstimatedSize", &size));
    EXPECT_NEAR(size, bytes / 1024.0, 3.0);

    std::wstring run;
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run), c.atLogon);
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
  ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run));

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
TEST_F(Install, UpgradeOverRunningCopyKeepsSettingsReplacesFilesAndRestartsTheCopyAsItRan) {
  struct Case {
    const wchar_t* arguments;  // of the running copy
    bool untick;               // the user then unticks automatic mode
    Mode mode;
    bool atLogon;
  };
  for (const Case& c :
       {Case{L" ac", false, Mode::Background, false}, Case{L" ac", false, Mode::Background, true},
        Case{L" auto", false, Mode::Automatic, false}, Case{L" auto", false, Mode::Automatic, true},
        Case{L"", false, Mode::Manual, false}, Case{L"", false, Mode::Manual, true},
        Case{L" auto", true, Mode::Manual, false}}) {
    SCOPED_TRACE(testing::Message() << "copy started with \""
                                    << std::string(c.arguments, c.arguments + wcslen(c.arguments))
                                    << "\"" << (c.untick ? ", then unticked" : "") << ", "
                                    << Name(c.mode) << (c.atLogon ? ", with start at logon" : ""));
    SetUp();
    // Settings of an earlier run, as the program writes them.
    for (const auto& v : {std::pair<const wchar_t*, const wchar_t*>{L"Left", L"1500"},
                          {L"Top", L"600"},
                          {L"onTop", L"1"},
                          {L"Bottom", L"0"},
                          {L"Killer", L"1"},
                          {L"Language", L"1"}})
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
      SendMessageW(copy, WM_COMMAND, MAKEWPARAM(kAutomaticBox, BN_CLICKED),
                   reinterpret_cast<LPARAM>(box));
    }
    ASSERT_TRUE(WaitUntil([&] { return ModeIs(copy, c.mode); }))
        << "the old copy runs " << Name(c.mode);
    // A setting changed in the running copy lives only in it until it ends.
    ASSERT_TRUE(Command(copy, kBottomItem));
    ASSERT_EQ(StringOr(kSettingsKey, L"Bottom", L""), L"0");

    ASSERT_EQ(Setup(kNew, c.atLogon ? L"/S /STARTATLOGON" : L"/S"), 0u);
    EXPECT_EQ(ExitCodeOf(old, 0), 0u) << "the old copy ended by itself";
    CloseHandle(old);
    EXPECT_EQ(Settings(), L"Left=1500;Top=600;onTop=1;Bottom=1;Killer=1;Language=1;");
    ExpectInstalled(kNew);
    std::wstring run;
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run), c.atLogon);

    HWND again = WaitForCopy();
    ASSERT_TRUE(again) << "the new copy runs again";
    EXPECT_NE(again, copy);
    EXPECT_TRUE(SamePath(ImageOf(ProcessOf(again)), InstalledExe()));
    ASSERT_TRUE(Started(again));
    EXPECT_TRUE(WaitUntil([&] { return ModeIs(again, c.mode); }))
        << "the new copy runs " << Name(c.mode);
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
  if (GetEnvironmentVariableA("INSTALL_TEST_LANGUAGE", meant, sizeof meant)) {
    EXPECT_STREQ(meant, german ? "de" : "en") << "the locale did not reach this test";
  }
  return german ? L"0" : L"1";
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[256] = L"";
  GetWindowTextW(hwnd, text, 256);
  return text;
}

TEST_F(Install, FirstInstallStoresThePagesLanguageAndTheProgramStartsInIt) {
  const std::wstring language = PagesLanguage();
  SCOPED_TRACE(testing::Message() << "pages language "
                                  << (language == L"0" ? "German" : "English"));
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
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"Language", REG_DWORD, &one,
                                sizeof one),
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
  EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run))
      << "start at logon was set up";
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
  if (!*WRONG_WINDOWS_SETUP)
    GTEST_SKIP() << "a 64-bit prefix: only a 32-bit tree's prefix is the wrong Windows";
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  ASSERT_FALSE(wow64) << "the prefix is not 32-bit Windows";
  for (const wchar_t* switches : {L"/S", L"/S /STARTATLOGON"}) {
    EXPECT_EQ(Setup(Release{FromBuild(WRONG_WINDOWS_SETUP), {}, {}, {}, {}}, switches),
              kWrongWindows);
    EXPECT_FALSE(Exists(InstallDir()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    std::wstring run;
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run));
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

    // Done when it returns: the command of the Apps & features entry, as
    // winget runs it, waited for alone.
    const std::vector<std::wstring> tempBefore = TempEntries();
    // NSIS reads all after _?= as the folder: switches go before it.
    std::wstring command = StringOr(kUninstallKey, L"QuietUninstallString", L"");
    command.insert(std::min(command.find(L" _?="), command.size()), c.switches);
    HANDLE uninstall = Start(command);
    ASSERT_TRUE(uninstall);
    EXPECT_EQ(ExitCodeOf(uninstall, 60000), 0u);
    CloseHandle(uninstall);
    EXPECT_TRUE(RunningCopies().empty());
    for (const wchar_t* file : {L"wendax.exe", L"readme.txt", L"LICENSE.txt"})
      EXPECT_FALSE(Exists(InstallDir() + L"\\" + file)) << std::string(file, file + wcslen(file));
    EXPECT_FALSE(Exists(Shortcut()));
    std::wstring run;
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_EQ(TempEntries(), tempBefore) << "left in %TEMP%";
    // Its own file, and with it the folder, a moment later.
    EXPECT_TRUE(WaitUntil([] { return !Exists(InstallDir()); }, 20000));
    if (c.settingsKept) {
      // Written by the copy as it ended.
      EXPECT_EQ(StringOr(kSettingsKey, L"Bottom", L"(none)"), L"1");
    } else {
      EXPECT_FALSE(KeyExists(L"Software\\BELORAN"));
    }
  }
}

// The exit code of a silent installer that refuses to go back to an older version.
const DWORD kDowngrade = 4;

TEST_F(Install, AnOlderVersionDoesNotGoOverANewerOneUnlessAskedAndTheSameOneDoes) {
  struct Case {
    const wchar_t* name;
    const Release* second;
    const wchar_t* switches;
    DWORD code;
    const Release* installed;
  };
  for (const Case& c :
       {Case{L"older", &kOld, L"/S", kDowngrade, &kNew},
        Case{L"older, start at logon", &kOld, L"/S /STARTATLOGON", kDowngrade, &kNew},
        Case{L"older, allowed", &kOld, L"/S /ALLOWDOWNGRADE", 0, &kOld},
        Case{L"the same", &kNew, L"/S", 0, &kNew}}) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    SetUp();
    ASSERT_EQ(Setup(kNew, L"/S"), 0u);
    EXPECT_EQ(Setup(*c.second, c.switches), c.code);
    ExpectInstalled(*c.installed);
    std::wstring run;
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run))
        << "start at logon was set up";
  }
}

// --- the pages, driven as a person clicks through them -------------------------------

// NSIS's dialog ids: the page inside the installer's window, its folder box
// and "Space required" text, the progress bar of the install page.
const int kPageFolder = 1019;
const int kSpaceRequired = 1023;
const int kProgress = 1004;

struct DialogSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK NoteDialog(HWND h, LPARAM p) {
  auto* search = reinterpret_cast<DialogSearch*>(p);
  wchar_t cls[16] = L"";
  GetClassNameW(h, cls, 16);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner == search->pid && IsWindowVisible(h) && !wcscmp(cls, L"#32770"))
    search->found.push_back(h);
  return TRUE;
}

// The visible dialogs of a process (the installer's window, a message box).
std::vector<HWND> DialogsOf(DWORD pid) {
  DialogSearch search{pid, {}};
  EnumWindows(NoteDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The texts of a window's children of one class, one after the other.
std::wstring ChildTexts(HWND parent, const wchar_t* cls) {
  std::wstring all;
  for (HWND h = FindWindowExW(parent, nullptr, cls, nullptr); h;
       h = FindWindowExW(parent, h, cls, nullptr))
    all += WindowText(h) + L"\n";
  return all;
}

// The finish page's "Run Wendax": a check box among the controls the page
// makes itself (ids from 1200; the folder page has a hidden one of NSIS's).
HWND CheckBoxOf(HWND page) {
  for (HWND h = FindWindowExW(page, nullptr, L"Button", nullptr); h;
       h = FindWindowExW(page, h, L"Button", nullptr)) {
    const LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
    if ((type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) && GetDlgCtrlID(h) >= 1200) return h;
  }
  return nullptr;
}

// An interactive installer or uninstaller, its pages gone through with Next.
class Pages {
 public:
  explicit Pages(const std::wstring& commandLine) : process_(Start(commandLine, &pid_)) {}
  ~Pages() {
    if (process_ && ExitCodeOf(process_, 0) == STILL_ACTIVE) TerminateProcess(process_, 1);
    if (process_) CloseHandle(process_);
  }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  /// Called on each page before Next is clicked there (on the install page
  /// once its work is done), with the page's number from 0.
  using OnPage = std::function<void(int step, HWND window, HWND page)>;

  // Clicks Next up to the finish page, noting the folder page's "Space
  // required"; false if a page did not come.
  bool ToFinishPage(const OnPage& onPage = nullptr) {
    for (int step = 0; step < 8; ++step) {
      if (!NextPage()) return false;
      if ((box_ = CheckBoxOf(page_))) return true;
      if (GetDlgItem(page_, kPageFolder))
        spaceRequired_ = WindowText(GetDlgItem(page_, kSpaceRequired));
      if (!Ready()) return false;
      if (onPage) onPage(step, window_, page_);
      ClickNext();
    }
    return false;
  }

  // Clicks Next (Close on the last page) until the process ends; its exit
  // code, STILL_ACTIVE if a page did not come.
  DWORD ToEnd(const OnPage& onPage = nullptr) {
    for (int step = 0; step < 8; ++step) {
      if (!NextPage()) return ExitCodeOf(process_, 10000);
      if (!Ready()) return STILL_ACTIVE;
      if (onPage) onPage(step, window_, page_);
      ClickNext();
    }
    return STILL_ACTIVE;
  }

  HWND Window() const { return window_; }
  HWND RunBox() const { return box_; }
  const std::wstring& SpaceRequired() const { return spaceRequired_; }
  DWORD ExitCode(DWORD timeoutMs) const { return ExitCodeOf(process_, timeoutMs); }

  // Finish (the default button), then the installer's exit code.
  DWORD Finish() {
    ClickNext();
    return ExitCodeOf(process_, 30000);
  }

 private:
  // Waits for a page other than the last one; false if none came before the
  // process ended or the time was up.
  bool NextPage() {
    HWND last = page_;
    return WaitUntil(
               [&] {
                 if (ExitCodeOf(process_, 0) != STILL_ACTIVE) return true;
                 const std::vector<HWND> dialogs = DialogsOf(pid_);
                 window_ = dialogs.size() == 1 ? dialogs[0] : nullptr;
                 page_ = window_ ? FindWindowExW(window_, nullptr, L"#32770", nullptr) : nullptr;
                 return page_ && page_ != last && IsWindowVisible(page_);
               },
               30000) &&
           ExitCodeOf(process_, 0) == STILL_ACTIVE;
  }

  // Next can be clicked: on the install page, once the work is done.
  bool Ready() const {
    HWND next = GetDlgItem(window_, IDOK);
    HWND progress = GetDlgItem(page_, kProgress);
    return WaitUntil(
        [&] {
          if (!IsWindowEnabled(next)) return false;
          if (!progress) return true;
          const LRESULT high = SendMessageW(progress, PBM_GETRANGE, FALSE, 0);
          return high > 0 && SendMessageW(progress, PBM_GETPOS, 0, 0) >= high;
        },
        60000);
  }

  void ClickNext() const {
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window_, IDOK)));
  }

  DWORD pid_ = 0;
  HANDLE process_;
  HWND window_ = nullptr;
  HWND page_ = nullptr;
  HWND box_ = nullptr;
  std::wstring spaceRequired_;
};

// The wendax.exe processes, however far each has come.
int ProgramProcesses() {
  int count = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snap, &entry); ok; ok = Process32NextW(snap, &entry))
    count += CompareStringOrdinal(entry.szExeFile, -1, L"wendax.exe", -1, TRUE) == CSTR_EQUAL;
  CloseHandle(snap);
  return count;
}

// Enter, as a user presses it: the window in the foreground gets it.
void PressEnter() {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

TEST_F(Install, TheFinishPageOffersToRunWendaxOnlyWhenNoCopyRunsAndKeepsTheForeground) {
  enum class Before { Nothing, Visible, Shown, Minimized, Background };
  // A copy the user starts while the pages show: the build's program on the
  // welcome page (as from the zip), the installed one once the files are in.
  enum class During { Nothing, Welcome, Installed };
  struct Case {
    const char* name;
    Before before;  // what runs of the older version
    During during;
    bool atLogon;  // start at logon ticked
    bool offered;  // "Run Wendax" shown (and ticked)
    Mode after;    // the one copy after Finish
  };
  for (const Case& c :
       {Case{"fresh install", Before::Nothing, During::Nothing, false, true, Mode::Manual},
        Case{"fresh install, start at logon", Before::Nothing, During::Nothing, true, false,
             Mode::Background},
        Case{"fresh install, a copy started on the welcome page", Before::Nothing, During::Welcome,
             false, false, Mode::Manual},
        Case{"fresh install, a copy started once the files are in", Before::Nothing,
             During::Installed, false, false, Mode::Manual},
        Case{"upgrade over a visible copy", Before::Visible, During::Nothing, false, false,
             Mode::Automatic},
        Case{"upgrade over a shown copy in manual mode", Before::Shown, During::Nothing, false,
             false, Mode::Manual},
        Case{"upgrade over a minimized copy", Before::Minimized, During::Nothing, false, false,
             Mode::Manual},
        Case{"upgrade over a background copy", Before::Background, During::Nothing, false, false,
             Mode::Background},
        Case{"upgrade over a visible copy, start at logon", Before::Visible, During::Nothing, true,
             false, Mode::Automatic}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteSetting(L"Language", PagesLanguage().c_str());
    HWND old = nullptr;
    if (c.before != Before::Nothing) {
      ASSERT_EQ(Setup(kOld, L"/S"), 0u);
      const wchar_t* arguments = c.before == Before::Visible      ? L" auto"
                                 : c.before == Before::Background ? L" ac"
                                                                  : L"";
      CloseHandle(Start(Quoted(InstalledExe()) + arguments));
      old = WaitForCopy();
      ASSERT_TRUE(old);
      ASSERT_TRUE(Started(old));
      if (c.before == Before::Minimized) {
        ShowWindow(old, SW_MINIMIZE);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(old) != FALSE; }));
      }
    }

    Pages pages(Quoted(kNew.setup) + (c.atLogon ? L" /STARTATLOGON" : L""));
    bool userStarted = false;
    ASSERT_TRUE(pages.ToFinishPage([&](int step, HWND window, HWND page) {
      const bool installed = GetDlgItem(page, kProgress) != nullptr;
      if ((c.during == During::Welcome && step == 0) ||
          (c.during == During::Installed && installed)) {
        CloseHandle(Start(Quoted(c.during == During::Welcome ? kNew.exe : InstalledExe())));
        HWND started = WaitForCopy();
        userStarted = started && Started(started);
        // Then the user comes back to the pages.
        SetForegroundWindow(window);
        WaitUntil([&] { return GetForegroundWindow() == window; });
      }
    }));
    EXPECT_EQ(userStarted, c.during != During::Nothing) << "the user's copy started";
    HWND box = pages.RunBox();
    EXPECT_EQ(IsWindowVisible(box) != FALSE, c.offered) << "Run Wendax shown";
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED, c.offered)
        << "Run Wendax ticked";
    // What the pages said is what Apps & features says.
    DWORD size = 0;
    EXPECT_TRUE(ReadDword(kUninstallKey, L"EstimatedSize", &size));
    // "Space required: 101 KB"
    const std::wstring& said = pages.SpaceRequired();
    const size_t number = said.find_first_of(L"0123456789");
    ASSERT_NE(number, std::wstring::npos) << "no size on the folder page";
    wchar_t* unit = nullptr;
    const double kb = wcstod(said.c_str() + number, &unit);
    EXPECT_EQ(std::wstring(unit), L" KB");
    EXPECT_EQ(std::lround(kb), static_cast<long>(size))
        << "the folder page says " << std::string(said.begin(), said.end());

    // A copy the installer started is up as it will stay, and the pages kept
    // the foreground: the next Enter presses Finish, not Wendax's button.
    if (!c.offered) {
      HWND copy = WaitForCopy();
      ASSERT_TRUE(copy);
      ASSERT_TRUE(Started(copy));
      EXPECT_TRUE(WaitUntil([&] { return ModeIs(copy, c.after); })) << "runs " << Name(c.after);
    }
    HWND front = GetForegroundWindow();
    wchar_t frontClass[64] = L"";
    GetClassNameW(front, frontClass, 64);
    EXPECT_EQ(front, pages.Window()) << "the pages are not in front, but a window of class "
                                     << std::string(frontClass, frontClass + wcslen(frontClass));
    PressEnter();
    const DWORD code = pages.ExitCode(10000);
    EXPECT_EQ(code, 0u) << "Enter did not press Finish";
    if (code == STILL_ACTIVE) {
      ASSERT_EQ(pages.Finish(), 0u);
    }
    EXPECT_EQ(ProgramProcesses(), 1) << "one copy, no second one";
    HWND copy = WaitForCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, old);
    ASSERT_TRUE(Started(copy));
    EXPECT_TRUE(WaitUntil([&] { return ModeIs(copy, c.after); })) << "runs " << Name(c.after);
    EXPECT_TRUE(SamePath(ImageOf(ProcessOf(copy)), InstalledExe()));
    EXPECT_EQ(RunningCopies().size(), 1u);
    EXPECT_EQ(ProgramProcesses(), 1);
  }
}

TEST_F(Install, TheInteractiveUninstallRemovesItsOwnFileAndFolder) {
  ASSERT_EQ(Setup(kNew, L"/S"), 0u);
  ASSERT_TRUE(Exists(InstallDir() + L"\\uninstall.exe"));
  // As Apps & features starts it: with its pages, run in place.
  Pages pages(StringOr(kUninstallKey, L"UninstallString", L""));
  ASSERT_EQ(pages.ToEnd(), 0u);
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_FALSE(Exists(InstalledExe()));
  // Its own file, and with it the folder, a moment after it ended.
  EXPECT_TRUE(WaitUntil([] { return !Exists(InstallDir() + L"\\uninstall.exe"); }, 20000))
      << "uninstall.exe stays";
  EXPECT_TRUE(WaitUntil([] { return !Exists(InstallDir()); }, 5000)) << "the folder stays";
}

// The ids of the running cmd.exe processes, sorted.
std::vector<DWORD> CommandProcessors() {
  std::vector<DWORD> pids;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snap, &entry); ok; ok = Process32NextW(snap, &entry))
    if (CompareStringOrdinal(entry.szExeFile, -1, L"cmd.exe", -1, TRUE) == CSTR_EQUAL)
      pids.push_back(entry.th32ProcessID);
  CloseHandle(snap);
  std::sort(pids.begin(), pids.end());
  return pids;
}

// A user who uninstalls and at once installs again, or a package manager's
// upgrade by uninstall and install: the uninstaller's clean-up of its own
// file, which runs on after it ended, leaves the new install whole.
TEST_F(Install, AnInstallRightAfterAnUninstallStaysWhole) {
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent uninstall" : "uninstall with pages");
    SetUp();
    ASSERT_EQ(Setup(kNew, L"/S"), 0u);
    const std::vector<DWORD> before = CommandProcessors();
    if (silent) {
      HANDLE uninstall = Start(StringOr(kUninstallKey, L"QuietUninstallString", L""));
      ASSERT_TRUE(uninstall);
      ASSERT_EQ(ExitCodeOf(uninstall, 60000), 0u);
      CloseHandle(uninstall);
    } else {
      Pages pages(StringOr(kUninstallKey, L"UninstallString", L""));
      ASSERT_EQ(pages.ToEnd(), 0u);
    }
    ASSERT_EQ(Setup(kNew, L"/S"), 0u);
    // Until every command processor started since has ended: the clean-up's
    // work is done, whatever it did.
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::vector<DWORD> now = CommandProcessors();
          return std::includes(before.begin(), before.end(), now.begin(), now.end());
        },
        60000))
        << "a command processor stays";
    ExpectInstalled(kNew);
    for (const wchar_t* file : {L"wendax.exe", L"uninstall.exe"})
      EXPECT_TRUE(Exists(InstallDir() + L"\\" + file)) << std::string(file, file + wcslen(file));
    EXPECT_TRUE(SamePath(LinkTarget(Shortcut()), InstalledExe())) << "shortcut";
    // And the new install's own uninstall works, down to its folder.
    EXPECT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"")), 0u);
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(Exists(InstallDir()));
  }
}

// --- the pages' texts ----------------------------------------------------------------

// The screen's DPI for programs started from now on, as Windows keeps it
// (Wine reads it when a program starts); the one before comes back at the end.
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    had_ = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                        &before_, &size_) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScreenDpi() {
    if (had_)
      RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &before_,
                      sizeof before_);
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
  }
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  static constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
  bool had_ = false;
  DWORD before_ = 0, size_ = sizeof(DWORD);
};

// The pages' fonts as NSIS's Modern UI makes them at a DPI: the dialogs'
// 8-point MS Shell Dlg, bold for the header's title, 12-point bold for the
// welcome and finish pages' titles.
class PageFonts {
 public:
  explicit PageFonts(int dpi)
      : normal_(Make(8, FW_NORMAL, dpi)),
        bold_(Make(8, FW_BOLD, dpi)),
        title_(Make(12, FW_BOLD, dpi)),
        dc_(CreateCompatibleDC(nullptr)) {}
  ~PageFonts() {
    DeleteDC(dc_);
    for (HFONT f : {normal_, bold_, title_}) DeleteObject(f);
  }
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;

  // The extent of a text drawn as a control draws it: on one line, or
  // broken into lines of at most `width` pixels.
  SIZE Extent(HFONT font, const std::wstring& text, int width = 0) const {
    HGDIOBJ old = SelectObject(dc_, font);
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), -1, &r, DT_CALCRECT | (width ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc_, old);
    return SIZE{r.right, r.bottom};
  }
  HFONT Normal() const { return normal_; }
  HFONT Bold() const { return bold_; }
  HFONT Title() const { return title_; }

 private:
  static HFONT Make(int points, int weight, int dpi) {
    return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, L"MS Shell Dlg");
  }
  HFONT normal_, bold_, title_;
  HDC dc_;
};

// The header's title in the installer's window, the welcome and finish
// pages' title, and the size lines on the folder and components pages.
const int kHeaderTitle = 1037;
const int kWelcomeTitle = 1201;
const int kWelcomeText = 1202;
const int kSpaceAvailable = 1024;
const int kComponentTree = 1032;

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// What does not fit in one window's visible controls (texts cut or broken
// where they should not be), one line each.
std::string TextsThatDoNotFit(HWND parent, const PageFonts& fonts, int dpi, bool pageItself) {
  std::string misfits;
  const int margin = MulDiv(5, dpi, 96);  // between a button's edge and its text
  const int box = MulDiv(17, dpi, 96);    // a check box's square and the gap after it
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    const std::wstring text = WindowText(h);
    if (text.empty()) continue;
    wchar_t cls[32] = L"";
    GetClassNameW(h, cls, 32);
    const int id = GetDlgCtrlID(h);
    RECT client;
    GetClientRect(h, &client);
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    HFONT font = id == kHeaderTitle && !pageItself   ? fonts.Bold()
                 : id == kWelcomeTitle && pageItself ? fonts.Title()
                                                     : fonts.Normal();
    std::string why;
    if (!wcscmp(cls, L"Button")) {
      const LONG type = style & BS_TYPEMASK;
      const SIZE size = fonts.Extent(font, text);
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        if (size.cx + 2 * margin > client.right) why = "touches its button's edges";
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON) {
        if (size.cx + box > client.right) why = "is cut beside its box";
      }
    } else if (!wcscmp(cls, L"Static") && (style & SS_TYPEMASK) <= SS_RIGHT) {
      if (id == kSpaceRequired || id == kSpaceAvailable) {
        const SIZE size = fonts.Extent(font, text);
        if (size.cx > client.right || size.cy > client.bottom) why = "is not one line";
      } else {
        const SIZE size = fonts.Extent(font, text, client.right);
        if (size.cy > client.bottom) why = "is cut below";
      }
    }
    if (!why.empty())
      misfits += "control " + std::to_string(id) + " \"" + Narrow(text) + "\" " + why + " (" +
                 std::to_string(client.right) + "x" + std::to_string(client.bottom) + ")\n";
  }
  return misfits;
}

TEST_F(Install, ThePagesFitTheirTextsAtNinetySixAndOneFortyFourDpiAndSpeakForWendax) {
  const bool german = PagesLanguage() == L"0";
  wchar_t decimal[8] = L"";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  std::vector<int> buttonHeights;
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    SetUp();
    WriteSetting(L"Language", PagesLanguage().c_str());
    ScreenDpi screen(dpi);
    const PageFonts fonts(dpi);
    std::vector<std::string> spaceLines;
    bool welcomed = false;
    const auto check = [&](int step, HWND window, HWND page) {
      SCOPED_TRACE(testing::Message() << "page " << step);
      if (step == 0) {
        RECT next;
        GetClientRect(GetDlgItem(window, IDOK), &next);
        buttonHeights.push_back(next.bottom);
      }
      EXPECT_EQ(TextsThatDoNotFit(window, fonts, dpi, false), "");
      EXPECT_EQ(TextsThatDoNotFit(page, fonts, dpi, true), "");
      HWND welcome = GetDlgItem(page, kWelcomeText);
      if (welcome && step == 0) {
        welcomed = true;
        const std::wstring text = WindowText(welcome);
        // Ours: it says that Wendax is closed and started again, not to
        // close all other programs.
        EXPECT_NE(text.find(german ? L"wieder so gestartet" : L"started again"), std::wstring::npos)
            << Narrow(text);
        EXPECT_EQ(text.find(german ? L"Neustart" : L"reboot"), std::wstring::npos) << Narrow(text);
      }
      for (int id : {kSpaceRequired, kSpaceAvailable}) {
        HWND line = GetDlgItem(page, id);
        if (!line || !IsWindowVisible(line)) continue;
        const std::wstring text = WindowText(line);
        spaceLines.push_back(Narrow(text));
        // In the user's number format: no decimal point where it has a comma.
        if (wcscmp(decimal, L".")) {
          EXPECT_EQ(text.find(L'.'), std::wstring::npos) << Narrow(text);
        }
      }
    };
    {
      Pages setup(Quoted(kNew.setup));
      ASSERT_TRUE(setup.ToFinishPage(check));
      check(9, setup.Window(), FindWindowExW(setup.Window(), nullptr, L"#32770", nullptr));
      // No copy to be ended by the uninstaller below.
      SendMessageW(setup.RunBox(), BM_SETCHECK, BST_UNCHECKED, 0);
      ASSERT_EQ(setup.Finish(), 0u);
    }
    EXPECT_TRUE(welcomed) << "no welcome page";
    // The folder page's two lines and the components page's one.
    EXPECT_EQ(spaceLines.size(), 3u) << ::testing::PrintToString(spaceLines);
    EndCopies();

    Pages uninstall(StringOr(kUninstallKey, L"UninstallString", L""));
    int options = -1;
    ASSERT_EQ(uninstall.ToEnd([&](int step, HWND window, HWND page) {
      SCOPED_TRACE(testing::Message() << "uninstall page " << step);
      EXPECT_EQ(TextsThatDoNotFit(window, fonts, dpi, false), "");
      EXPECT_EQ(TextsThatDoNotFit(page, fonts, dpi, true), "");
      // Nothing to weigh up there: no size line.
      HWND line = GetDlgItem(page, kSpaceRequired);
      EXPECT_TRUE(!line || !IsWindowVisible(line) || WindowText(line).empty())
          << Narrow(WindowText(line));
      if (HWND tree = GetDlgItem(page, kComponentTree))
        options = static_cast<int>(SendMessageW(tree, TVM_GETCOUNT, 0, 0));
    }),
              0u);
    // The one choice the uninstaller has: the settings too, or not.
    EXPECT_EQ(options, 1);
    // Its own file goes a moment later: the next install must not meet that.
    EXPECT_TRUE(WaitUntil([] { return !Exists(InstallDir()); }, 20000)) << "the folder stays";
  }
  // The second run had the larger screen DPI.
  ASSERT_EQ(buttonHeights.size(), 2u);
  EXPECT_GE(buttonHeights[1] * 10, buttonHeights[0] * 14) << "the pages did not scale";
}

TEST_F(Install, AnOlderInstallerSaysWhyItStopsOverANewerVersion) {
  ASSERT_EQ(Setup(kNew, L"/S"), 0u);
  DWORD pid = 0;
  HANDLE setup = Start(Quoted(kOld.setup), &pid);
  ASSERT_TRUE(setup);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<HWND> dialogs = DialogsOf(pid);
        box = dialogs.size() == 1 ? dialogs[0] : nullptr;
        return box != nullptr;
      },
      30000));
  const std::wstring text = ChildTexts(box, L"Static");
  EXPECT_NE(text.find(kNew.display), std::wstring::npos) << "names the installed version";
  EXPECT_NE(text.find(L"/ALLOWDOWNGRADE"), std::wstring::npos) << "names the way back";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(ExitCodeOf(setup, 30000), kDowngrade);
  CloseHandle(setup);
  ExpectInstalled(kNew);
}
}  // namespace
}  // namespace install
