// The machine's start at logon and a user's own Wendax: which one gives way.
#include "app/LogonStart.h"

#include "frmWendax_test.h"

namespace wendax {
namespace {

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";
// The sim desktop's own program file, where the per-machine package puts it.
const char* const kMachineExe = "C:\\Program Files\\Wendax\\wendax.exe";
const char* const kUserFolder = "C:\\Users\\Ute\\AppData\\Local\\Programs\\Wendax";

TEST(ProgramOfCommand, TheQuotedPartOrTheTextBeforeTheFirstBlank) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"\"C:\\Program Files\\Wendax\\wendax.exe\" ac", L"C:\\Program Files\\Wendax\\wendax.exe"},
      {L"  \"C:\\a b\\wendax.exe\"", L"C:\\a b\\wendax.exe"},
      {L"C:\\Tools\\wendax.exe ac", L"C:\\Tools\\wendax.exe"},
      {L"C:\\Tools\\wendax.exe", L"C:\\Tools\\wendax.exe"},
      {L"\"C:\\open quote\\wendax.exe ac", L""},
      {L"   ", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramOfCommand(c.first), c.second) << c.first;
}

struct Case {
  const char* name;
  const wchar_t* commandLine;
  const char* ownProgram;         // this copy's program file
  const char* machineRun;         // HKLM Run "Wendax", nullptr for none
  const char* userRun;            // HKCU Run "Wendax", nullptr for none
  const char* userInstall;        // HKCU "Apps & features" InstallLocation, nullptr for none
  std::vector<std::string> disk;  // files on the disk ("\\" at the end: a folder)
  bool givesWay;
};

std::string Quoted(const std::string& path) { return "\"" + path + "\" ac"; }

TEST(MachineStartGivesWay, OnlyTheMachinesLogonStartAndOnlyToAUsersOwnWendaxThatIsThere) {
  const std::string machine = Quoted(kMachineExe);
  const std::string userExe = std::string(kUserFolder) + "\\wendax.exe";
  const std::string user = Quoted(userExe);
  const std::string folder = kUserFolder;
  const std::string folderWithBackslash = folder + "\\";
  const std::string elsewhere = Quoted("D:\\Tools\\wendax.exe");
  const std::vector<std::string> userCopy = {kMachineExe, userExe, folderWithBackslash};
  const std::vector<std::string> machineOnly = {kMachineExe};
  const Case cases[] = {
      {"user's own start at logon", L"ac", kMachineExe, machine.c_str(), user.c_str(), nullptr,
       userCopy, true},
      {"user's own installation, start at logon off", L"ac", kMachineExe, machine.c_str(), nullptr,
       folder.c_str(), userCopy, true},
      {"installation folder with a closing backslash", L"AC", kMachineExe, machine.c_str(), nullptr,
       folderWithBackslash.c_str(), userCopy, true},
      {"Run value in other letter cases", L"ac", "c:\\program files\\WENDAX\\wendax.exe",
       machine.c_str(), user.c_str(), nullptr, userCopy, true},
      {"file name in other letter cases",
       L"ac",
       kMachineExe,
       machine.c_str(),
       user.c_str(),
       nullptr,
       {kMachineExe, "C:\\USERS\\UTE\\AppData\\Local\\Programs\\Wendax\\WENDAX.EXE"},
       true},
      {"stale Run value, the installation is there", L"ac", kMachineExe, machine.c_str(),
       elsewhere.c_str(), folder.c_str(), userCopy, true},
      {"Run value whose program is gone", L"ac", kMachineExe, machine.c_str(), user.c_str(),
       nullptr, machineOnly, false},
      {"installation whose folder is gone", L"ac", kMachineExe, machine.c_str(), nullptr,
       folder.c_str(), machineOnly, false},
      {"installation folder without its program",
       L"ac",
       kMachineExe,
       machine.c_str(),
       nullptr,
       folder.c_str(),
       {kMachineExe, folderWithBackslash},
       false},
      {"a folder where the program should be",
       L"ac",
       kMachineExe,
       machine.c_str(),
       user.c_str(),
       folder.c_str(),
       {kMachineExe, folderWithBackslash, userExe + "\\"},
       false},
      {"both stale", L"ac", kMachineExe, machine.c_str(), elsewhere.c_str(), folder.c_str(),
       machineOnly, false},
      {"no Wendax of the user's own", L"ac", kMachineExe, machine.c_str(), nullptr, nullptr,
       userCopy, false},
      {"the user's Run value names this program", L"ac", kMachineExe, machine.c_str(),
       machine.c_str(), nullptr, userCopy, false},
      {"the user's installation is this program's folder", L"ac", kMachineExe, machine.c_str(),
       nullptr, "C:\\Program Files\\Wendax\\", userCopy, false},
      {"not the logon command line", L"auto", kMachineExe, machine.c_str(), user.c_str(), nullptr,
       userCopy, false},
      {"manual start", L"", kMachineExe, machine.c_str(), user.c_str(), nullptr, userCopy, false},
      {"no machine start at logon", L"ac", kMachineExe, nullptr, user.c_str(), nullptr, userCopy,
       false},
      {"the machine's Run value names another program", L"ac", "D:\\Portable\\wendax.exe",
       machine.c_str(), user.c_str(), nullptr, userCopy, false},
      {"empty Run values", L"ac", kMachineExe, machine.c_str(), "", "", userCopy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;
    w.desk.SetModuleName(0, c.ownProgram);
    for (const std::string& path : c.disk) {
      const bool isFolder = path.back() == '\\';
      w.desk.AddFile(isFolder ? path.substr(0, path.size() - 1) : path,
                     isFolder ? win::kFileAttributeDirectory : win::kFileAttributeNormal);
    }
    if (c.machineRun)
      w.reg.SetRaw(win::kHkeyLocalMachine, kRun, "Wendax", win::kRegSz,
                   std::string(c.machineRun) + '\0');
    if (c.userRun)
      w.reg.SetRaw(win::kHkeyCurrentUser, kRun, "Wendax", win::kRegSz,
                   std::string(c.userRun) + '\0');
    if (c.userInstall)
      w.reg.SetRaw(win::kHkeyCurrentUser, kUninstall, "InstallLocation", win::kRegSz,
                   std::string(c.userInstall) + '\0');
    EXPECT_EQ(MachineStartGivesWay(w.registry, w.desk, w.text, c.commandLine), c.givesWay);
  }
}

// Given way, the start ends before it reads, writes, shows or raises anything:
// not even a hidden copy of the user's own that already runs comes up.
TEST_F(FormTest, TheMachinesLogonStartThatGivesWayEndsWithoutAWord) {
  Hwnd running = desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax").Iconic().Hidden());
  form.SetAnotherCopyRunning(true);
  reg.SetRaw(win::kHkeyLocalMachine, kRun, "Wendax", win::kRegSz, Quoted(kMachineExe) + '\0');
  reg.SetRaw(win::kHkeyCurrentUser, kUninstall, "InstallLocation", win::kRegSz,
             std::string(kUserFolder) + '\0');
  desk.AddFile(std::string(kUserFolder) + "\\wendax.exe");
  Store("Left", "3000");
  Hwnd browser = AddBrowser();
  form.SetCommandLine(L"ac");

  form.Load();

  EXPECT_TRUE(form.Ended());
  EXPECT_FALSE(form.Unloaded());
  EXPECT_EQ(Stored("Left"), "3000");
  EXPECT_EQ(Stored("Top"), "<none>");
  EXPECT_FALSE(desk.Window(running).visible);
  EXPECT_EQ(desk.CallCount("SetWindowPos", running), 0);
  EXPECT_FALSE(Maximized(browser));
  EXPECT_EQ(form.CheckBoxValue(), 0);
}

}  // namespace
}  // namespace wendax
