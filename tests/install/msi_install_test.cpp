// The per-machine package under Wine: install for all users, start at logon,
// upgrade, uninstall, and a copy running meanwhile.
#include "install_fixture.h"

#include <msi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#ifdef NEW_MSI
namespace install {
namespace {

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
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run), c.atLogon);
    if (c.atLogon) ExpectMachineStartRuns();
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, L"Wendax", &run)) << "nothing of the user's own";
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
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run), c.atLogon);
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
  EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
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
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", &run));
  EXPECT_FALSE(Exists(MachineDir() + L"\\readme.txt"));
  const DWORD code = ExitCodeOf(process, 0);
  EXPECT_TRUE(code == STILL_ACTIVE || code == 0) << "the copy was killed";
  CloseHandle(process);
  EndCopies();
  // What the next restart would have done, so that the next test starts clean.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations");
}
}  // namespace
}  // namespace install
#endif  // NEW_MSI
