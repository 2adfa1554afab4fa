// What keeps the user's settings and copy: a WM_QUIT another program posts
// ends nothing, the machine's start at logon gives way only to a user's own
// copy that is there, and the restart registered for an installer's end
// follows the mode and goes with the user's close and the end of the session.
#include <cwchar>
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

long Number(const wchar_t* name) {
  std::wstring value;
  return ReadSetting(name, &value) ? std::wcstol(value.c_str(), nullptr, 10) : -1;
}

// ---- a forged quit

struct ForgedQuit {
  const char* name;
  const wchar_t* commandLine;
  bool toThread;  // posted to the window's thread, else to the window
};

void PrintTo(const ForgedQuit& q, std::ostream* os) { *os << q.name; }

class Quit : public WendaxTest, public testing::WithParamInterface<ForgedQuit> {};

TEST_P(Quit, PostedByAnotherProgramEndsNothingAndTheSettingsAreStoredAtTheClose) {
  ASSERT_TRUE(StartWendax(GetParam().commandLine));
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.killer));
  const DWORD thread = GetWindowThreadProcessId(wendax, nullptr);
  if (GetParam().toThread)
    ASSERT_TRUE(PostThreadMessageW(thread, WM_QUIT, 0, 0));
  else
    ASSERT_TRUE(PostMessageW(wendax, WM_QUIT, 0, 0));
  // Posted messages are taken in order: the menu command after the quit
  // runs only in a program the quit did not end.
  const std::vector<probe::MenuItem> menu = probe::ReadMenu(wendax);
  const probe::MenuItem* bottom = probe::FindMenuItem(menu, kGerman.bottom);
  ASSERT_TRUE(bottom);
  probe::PostMenu(wendax, bottom->id);
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::MenuChecked(wendax, kGerman.bottom); }))
      << (WendaxProcess().Running() ? "the command after the quit did not run"
                                    : "the quit ended wendax.exe");
  ASSERT_TRUE(WendaxProcess().Running());
  EXPECT_EQ(Number(L"Killer"), -1) << "nothing is stored before the close";

  probe::PostClose(wendax);
  ASSERT_TRUE(WendaxProcess().WaitExit(10000));
  EXPECT_EQ(Number(L"Killer"), 1);
  EXPECT_EQ(Number(L"Bottom"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forged, Quit,
    testing::Values(ForgedQuit{"ToTheWindow", L"", false}, ForgedQuit{"ToTheThread", L"", true},
                    ForgedQuit{"ToTheThreadOfABackgroundCopy", L"ac", true},
                    ForgedQuit{"ToTheWindowOfAnAutomaticCopy", L"auto", false}),
    [](const testing::TestParamInfo<ForgedQuit>& info) { return std::string(info.param.name); });

// ---- the machine's start at logon beside a user's own Wendax

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kUserInstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";

void SetString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring TempFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
}

struct UserCopy {
  const char* name;
  bool runValue;  // the user's own Run value, else their installation
  bool there;     // its program file is there
  bool givesWay;
  // Names in the user's folder's name; the machine's copy, when not null,
  // is a copy started from a folder of this name, which its Run value names.
  const wchar_t* userFolder = L"";
  const wchar_t* machineFolder = nullptr;
};

void PrintTo(const UserCopy& u, std::ostream* os) { *os << u.name; }

class MachineStart : public WendaxTest, public testing::WithParamInterface<UserCopy> {
 protected:
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Wendax");
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserInstallKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kUserInstallKey);
    WendaxTest::TearDown();
    for (const std::wstring& folder : folders_) {
      DeleteFileW((folder + L"\\wendax.exe").c_str());
      RemoveDirectoryW(folder.c_str());
    }
  }
  static std::wstring Folder(const wchar_t* prefix, const wchar_t* name) {
    return TempFolder((std::wstring(prefix) + name + (*name ? L"-" : L"")).c_str());
  }
  /// A folder with a copy of wendax.exe in it; the copy's path.
  std::wstring CopyInto(const std::wstring& folder) {
    folders_.push_back(folder);
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring exe = folder + L"\\wendax.exe";
    EXPECT_TRUE(CopyFileW(WendaxExe().c_str(), exe.c_str(), FALSE));
    return exe;
  }
  std::vector<std::wstring> folders_;
};

TEST_P(MachineStart, GivesWayOnlyToAUsersOwnCopyWhoseProgramIsThere) {
  const UserCopy& c = GetParam();
  // This program is the machine's: its Run value names it, with "ac".
  const std::wstring machineExe =
      c.machineFolder ? CopyInto(Folder(L"wendax-machine-", c.machineFolder)) : WendaxExe();
  SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Wendax", L"\"" + machineExe + L"\" ac");
  const std::wstring folder = Folder(L"wendax-own-", c.userFolder);
  const std::wstring userExe = folder + L"\\wendax.exe";
  if (c.there) {
    CopyInto(folder);
  } else {
    folders_.push_back(folder);
  }
  if (c.runValue)
    SetString(HKEY_CURRENT_USER, kRunKey, L"Wendax", L"\"" + userExe + L"\" ac");
  else
    SetString(HKEY_CURRENT_USER, kUserInstallKey, L"InstallLocation", folder);
  SeedSetting(L"Left", L"100");

  if (c.givesWay) {
    ASSERT_TRUE(RunCopyToEnd(L"ac", 10000, machineExe)) << "the machine's start did not give way";
    DWORD code = 1;
    GetExitCodeProcess(WendaxProcess().handle(), &code);
    EXPECT_EQ(code, 0u);
  } else {
    ASSERT_TRUE(StartWendax(L"ac", machineExe)) << "the machine's copy does not run";
    EXPECT_TRUE(WendaxProcess().Running());
    EXPECT_FALSE(IsWindowVisible(wendax)) << "it runs in the background";
  }
  EXPECT_EQ(Number(L"Left"), 100);
}

// Profiles and folders named outside the ANSI code page, where their names
// are question marks: "Юрий", "Юлия" (the same question marks) and a
// character outside the BMP.
#define YURIY L"\u042E\u0440\u0438\u0439"
#define YULIYA L"\u042E\u043B\u0438\u044F"
#define CLEF L" \U0001D11E"

INSTANTIATE_TEST_SUITE_P(
    UserCopy, MachineStart,
    testing::Values(UserCopy{"RunValueOfAProgramThatIsThere", true, true, true},
                    UserCopy{"StaleRunValue", true, false, false},
                    UserCopy{"InstallationThatIsThere", false, true, true},
                    UserCopy{"StaleInstallLocation", false, false, false},
                    UserCopy{"RunValueInAFolderOutsideTheCodePage", true, true, true, YURIY},
                    UserCopy{"StaleRunValueInAFolderOutsideTheCodePage", true, false, false, YURIY},
                    UserCopy{"InstallationOutsideTheCodePage", false, true, true, YURIY CLEF},
                    UserCopy{"StaleInstallationOutsideTheCodePage", false, false, false,
                             YURIY CLEF},
                    UserCopy{"MachineCopyOutsideTheCodePageBesideAUsersOfTheSameQuestionMarks",
                             true, true, true, YULIYA, YURIY},
                    UserCopy{"MachineCopyOutsideTheCodePageBesideAStaleOne", true, false, false,
                             YULIYA, YURIY}),
    [](const testing::TestParamInfo<UserCopy>& info) { return std::string(info.param.name); });

// ---- the restart after an installer's end

class Restart : public WendaxTest {
 protected:
  void SetUp() override {
    WendaxTest::SetUp();
    log_ = TempFolder(L"wendax-restart-") + L".log";
    DeleteFileW(log_.c_str());
  }
  void TearDown() override {
    WendaxTest::TearDown();
    DeleteFileW(log_.c_str());
  }
  /// From now on the copy's registrations are seen in Calls().
  void Watch(HWND h) { ASSERT_TRUE(probe::RecordRestart(h, log_)); }
  std::vector<std::wstring> Calls() const { return probe::ReadRestartLog(log_); }
  std::wstring log_;
};

// RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT
#define FLAGS L" flags 11"

TEST_F(Restart, FollowsTheModeAndIsWithdrawnWhenTheUserEndsTheCopy) {
  ASSERT_TRUE(StartWendax());
  Watch(wendax);
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));  // automatic
  EXPECT_EQ(Calls(), (std::vector<std::wstring>{L"register auto" FLAGS}));
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));  // manual
  {
    probe::ControlKeyHeld ctrl(wendax);
    ASSERT_TRUE(ctrl.attached());
    ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));  // the background
  }
  ASSERT_FALSE(IsWindowVisible(wendax));
  // A second start shows the window: automatic mode, told at the latest
  // when an installer asks the copy to end. Here the end is called off.
  ASSERT_TRUE(RunCopyToEnd());
  ASSERT_TRUE(probe::WaitUntil([&] { return IsWindowVisible(wendax) != 0; }));
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(wendax, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_NORMAL,
                                  5000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  ASSERT_TRUE(SendMessageTimeoutW(wendax, WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP, SMTO_NORMAL,
                                  5000, &answer));
  EXPECT_TRUE(WendaxProcess().Running());

  probe::PostClose(wendax);  // the user's close
  ASSERT_TRUE(WendaxProcess().WaitExit(10000));
  // The end called off registers once more, as the question may have withdrawn it.
  EXPECT_EQ(Calls(), (std::vector<std::wstring>{L"register auto" FLAGS, L"register <null>" FLAGS,
                                                L"register ac" FLAGS, L"register auto" FLAGS,
                                                L"register auto" FLAGS, L"unregister"}));
}

struct SessionEnd {
  const char* name;
  const wchar_t* commandLine;
  LPARAM lParam;
  const wchar_t* told;  // what the copy tells Windows at the question and again at the end
};

void PrintTo(const SessionEnd& e, std::ostream* os) { *os << e.name; }

class RestartAtTheEnd : public Restart, public testing::WithParamInterface<SessionEnd> {};

// What the Restart Manager sends to end a program with a window, and what a
// log-off sends: the settings are stored either way; only an installer's end
// keeps the restart.
TEST_P(RestartAtTheEnd, AnInstallersEndKeepsItWithTheModesCommandLineALogOffWithdrawsIt) {
  const SessionEnd& c = GetParam();
  ASSERT_TRUE(StartWendax(c.commandLine));
  Watch(wendax);
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.killer));
  DWORD_PTR answer = 0;
  ASSERT_TRUE(
      SendMessageTimeoutW(wendax, WM_QUERYENDSESSION, 0, c.lParam, SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  SendMessageTimeoutW(wendax, WM_ENDSESSION, TRUE, c.lParam, SMTO_NORMAL, 5000, &answer);
  ASSERT_TRUE(WendaxProcess().WaitExit(10000));
  EXPECT_EQ(Calls(), (std::vector<std::wstring>{c.told, c.told}));
  EXPECT_EQ(Number(L"Killer"), 1) << "the settings were stored";
}

INSTANTIATE_TEST_SUITE_P(
    Mode, RestartAtTheEnd,
    testing::Values(
        SessionEnd{"InstallerManual", L"", ENDSESSION_CLOSEAPP, L"register <null>" FLAGS},
        SessionEnd{"InstallerAutomatic", L"auto", ENDSESSION_CLOSEAPP, L"register auto" FLAGS},
        SessionEnd{"InstallerBackground", L"ac", ENDSESSION_CLOSEAPP, L"register ac" FLAGS},
        SessionEnd{"LogOffBackground", L"ac", static_cast<LPARAM>(ENDSESSION_LOGOFF),
                   L"unregister"},
        SessionEnd{"ShutDownAutomatic", L"auto", 0, L"unregister"}),
    [](const testing::TestParamInfo<SessionEnd>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
