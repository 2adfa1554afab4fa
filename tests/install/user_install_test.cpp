// The per-user installer and uninstaller under Wine, as a user's machine sees
// them: files, Start-menu shortcut, "Apps & features" entry, the Run value for
// start at logon, upgrade and uninstall while a copy runs, and a copy that
// does not answer.
#include "install_fixture.h"

#include "SuspendProcess.h"

#include <string>
#include <utility>

namespace install {
namespace {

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
      EXPECT_TRUE(ReadString(HKEY_CURRENT_USER, kUninstallKey, v.name, &got) && SamePath(got, v.want))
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
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run), c.atLogon);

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
  EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run)) << "start at logon was set up";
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

    EXPECT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"") + c.switches), 0u);
    EXPECT_TRUE(RunningCopies().empty());
    EXPECT_FALSE(Exists(InstallDir()));
    EXPECT_FALSE(Exists(Shortcut()));
    std::wstring run;
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run));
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
}  // namespace install
