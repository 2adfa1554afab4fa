// The per-machine package beside a user's own installation under Wine: which
// copy starts at logon, and the Start menu's one entry.
#include "install_fixture.h"

#include <string>
#include <vector>

#ifdef NEW_MSI
namespace install {
namespace {

// Both Run values started as the shell starts them at logon, the machine's
// first or second. Returns the machine's start.
HANDLE Logon(bool machineFirst) {
  std::wstring machine, user;
  const bool hasMachine = ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &machine);
  const bool hasUser = ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &user);
  HANDLE machineStart = nullptr;
  if (hasMachine && machineFirst) machineStart = Start(machine);
  if (hasUser) CloseHandle(Start(user));
  if (hasMachine && !machineFirst) machineStart = Start(machine);
  return machineStart;
}

// The names Apps & features lists for Wendax: the user's own entry's, then
// the per-machine package's (in whichever registry view it was written).
std::vector<std::wstring> EntryNames() {
  std::vector<std::wstring> names;
  std::wstring name;
  if (ReadString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", &name)) names.push_back(name);
  for (const std::wstring& product : MachineProducts()) {
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY opened;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
          ERROR_SUCCESS)
        continue;
      wchar_t text[256] = L"";
      DWORD size = sizeof text - sizeof(wchar_t), type = 0;
      const bool found = RegQueryValueExW(opened, L"DisplayName", nullptr, &type,
                                          reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
                         type == REG_SZ;
      RegCloseKey(opened);
      if (found) {
        names.push_back(text);
        break;
      }
    }
  }
  return names;
}

class BothPackages : public Machine {
 protected:
  // After a logon: one copy, hidden, of `exe`; or none. The machine's start
  // ended by itself, unless it is the one that runs. (A start that gives way
  // has made its hidden window already, so it is waited for first.)
  static void ExpectAfterLogon(HANDLE machineStart, const std::wstring& exe) {
    if (machineStart && !SamePath(exe, MachineExe())) {
      EXPECT_EQ(ExitCodeOf(machineStart, 10000), 0u) << "the machine's start did not give way";
    }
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
    // Two entries in Apps & features that a user tells apart.
    const std::vector<std::wstring> names = EntryNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], L"Wendax");
    EXPECT_EQ(names[1].rfind(L"Wendax (", 0), 0u) << "the package's entry is not Wendax's";
    EXPECT_NE(names[0], names[1]);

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
}  // namespace
}  // namespace install
#endif  // NEW_MSI
