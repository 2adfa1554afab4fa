// The machine's start at logon and a user's own Wendax: which one gives way.
#include "app/LogonStart.h"

#include "frmWendax_test.h"

namespace wendax {
namespace {

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";
// The sim desktop's own program file, where the per-machine package puts it.
const wchar_t* const kMachineExe = L"C:\\Program Files\\Wendax\\wendax.exe";
const wchar_t* const kUserFolder = L"C:\\Users\\Ute\\AppData\\Local\\Programs\\Wendax";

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
  std::wstring ownProgram;         // this copy's program file
  const wchar_t* machineRun;       // HKLM Run "Wendax", nullptr for none
  const wchar_t* userRun;          // HKCU Run "Wendax", nullptr for none
  const wchar_t* userInstall;      // HKCU "Apps & features" InstallLocation, nullptr for none
  std::vector<std::wstring> disk;  // files on the disk ("\\" at the end: a folder)
  bool givesWay;
  bool ansiValues = false;  // the values written by the ANSI call, as an older installer did
};

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\" ac"; }

TEST(MachineStartGivesWay, OnlyTheMachinesLogonStartAndOnlyToAUsersOwnWendaxThatIsThere) {
  const std::wstring machineExe = kMachineExe;
  const std::wstring machine = Quoted(machineExe);
  const std::wstring folder = kUserFolder;
  const std::wstring userExe = folder + L"\\wendax.exe";
  const std::wstring user = Quoted(userExe);
  const std::wstring folderWithBackslash = folder + L"\\";
  const std::wstring elsewhere = Quoted(L"D:\\Tools\\wendax.exe");
  const std::vector<std::wstring> userCopy = {machineExe, userExe, folderWithBackslash};
  const std::vector<std::wstring> machineOnly = {machineExe};

  // Profiles and folders named outside the ANSI code page (where their names
  // are question marks): Cyrillic, and a character outside the BMP.
  const std::wstring ruFolder =
      L"C:\\Users\\\u042E\u0440\u0438\u0439\\AppData\\Local\\Programs\\Wendax";
  const std::wstring ruExe = ruFolder + L"\\wendax.exe";
  const std::wstring ru = Quoted(ruExe);
  const std::wstring ruLower =
      Quoted(L"c:\\users\\\u044E\u0440\u0438\u0439\\appdata\\local\\programs\\wendax\\WENDAX.EXE");
  const std::wstring clefFolder = L"C:\\Users\\Noten \U0001D11E\\AppData\\Local\\Programs\\Wendax";
  const std::vector<std::wstring> ruCopy = {machineExe, ruExe, ruFolder + L"\\"};
  const std::vector<std::wstring> clefCopy = {machineExe, clefFolder + L"\\wendax.exe"};
  // Two copies whose folders have the same ANSI form, "D:\????\".
  const std::wstring yuriyExe = L"D:\\\u042E\u0440\u0438\u0439\\wendax.exe";
  const std::wstring yuliyaExe = L"D:\\\u042E\u043B\u0438\u044F\\wendax.exe";
  const std::wstring yuriy = Quoted(yuriyExe);
  const std::wstring yuliya = Quoted(yuliyaExe);
  const std::vector<std::wstring> bothRu = {yuriyExe, yuliyaExe};
  const std::wstring programmeExe =
      L"C:\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\Wendax\\wendax.exe";
  const std::wstring programme = Quoted(programmeExe);

  const Case cases[] = {
      {"user's own start at logon", L"ac", kMachineExe, machine.c_str(), user.c_str(), nullptr,
       userCopy, true},
      {"user's own installation, start at logon off", L"ac", kMachineExe, machine.c_str(), nullptr,
       folder.c_str(), userCopy, true},
      {"installation folder with a closing backslash", L"AC", kMachineExe, machine.c_str(), nullptr,
       folderWithBackslash.c_str(), userCopy, true},
      {"Run value in other letter cases", L"ac", L"c:\\program files\\WENDAX\\wendax.exe",
       machine.c_str(), user.c_str(), nullptr, userCopy, true},
      {"file name in other letter cases",
       L"ac",
       kMachineExe,
       machine.c_str(),
       user.c_str(),
       nullptr,
       {machineExe, L"C:\\USERS\\UTE\\AppData\\Local\\Programs\\Wendax\\WENDAX.EXE"},
       true},
      {"values written by the ANSI call", L"ac", kMachineExe, machine.c_str(), user.c_str(),
       folder.c_str(), userCopy, true, true},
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
       {machineExe, folderWithBackslash},
       false},
      {"a folder where the program should be",
       L"ac",
       kMachineExe,
       machine.c_str(),
       user.c_str(),
       folder.c_str(),
       {machineExe, folderWithBackslash, userExe + L"\\"},
       false},
      {"both stale", L"ac", kMachineExe, machine.c_str(), elsewhere.c_str(), folder.c_str(),
       machineOnly, false},
      {"no Wendax of the user's own", L"ac", kMachineExe, machine.c_str(), nullptr, nullptr,
       userCopy, false},
      {"the user's Run value names this program", L"ac", kMachineExe, machine.c_str(),
       machine.c_str(), nullptr, userCopy, false},
      {"the user's installation is this program's folder", L"ac", kMachineExe, machine.c_str(),
       nullptr, L"C:\\Program Files\\Wendax\\", userCopy, false},
      {"not the logon command line", L"auto", kMachineExe, machine.c_str(), user.c_str(), nullptr,
       userCopy, false},
      {"manual start", L"", kMachineExe, machine.c_str(), user.c_str(), nullptr, userCopy, false},
      {"no machine start at logon", L"ac", kMachineExe, nullptr, user.c_str(), nullptr, userCopy,
       false},
      {"the machine's Run value names another program", L"ac", L"D:\\Portable\\wendax.exe",
       machine.c_str(), user.c_str(), nullptr, userCopy, false},
      {"empty Run values", L"ac", kMachineExe, machine.c_str(), L"", L"", userCopy, false},

      {"profile outside the code page, user's own start at logon", L"ac", kMachineExe,
       machine.c_str(), ru.c_str(), nullptr, ruCopy, true},
      {"profile outside the code page, user's own installation", L"ac", kMachineExe,
       machine.c_str(), nullptr, ruFolder.c_str(), ruCopy, true},
      {"profile outside the code page, Run value in other letter cases", L"ac", kMachineExe,
       machine.c_str(), ruLower.c_str(), nullptr, ruCopy, true},
      {"profile with a character outside the BMP, user's own installation", L"ac", kMachineExe,
       machine.c_str(), nullptr, clefFolder.c_str(), clefCopy, true},
      {"profile outside the code page, stale Run value", L"ac", kMachineExe, machine.c_str(),
       ru.c_str(), nullptr, machineOnly, false},
      {"profile outside the code page, stale installation", L"ac", kMachineExe, machine.c_str(),
       nullptr, ruFolder.c_str(), machineOnly, false},
      {"the machine's copy in a folder outside the code page",
       L"ac",
       programmeExe,
       programme.c_str(),
       ru.c_str(),
       nullptr,
       {programmeExe, ruExe},
       true},
      {"the user's copy differs from this program only outside the code page", L"ac", yuliyaExe,
       yuliya.c_str(), yuriy.c_str(), nullptr, bothRu, true},
      {"the user's Run value names this program, outside the code page", L"ac", yuriyExe,
       yuriy.c_str(), yuriy.c_str(), nullptr, bothRu, false},
      {"the machine's Run value names another program outside the code page",
       L"ac",
       yuliyaExe,
       yuriy.c_str(),
       user.c_str(),
       nullptr,
       {yuriyExe, yuliyaExe, userExe},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;
    w.desk.SetModuleName(0, c.ownProgram);
    for (const std::wstring& path : c.disk) {
      const bool isFolder = path.back() == L'\\';
      w.desk.AddFile(isFolder ? path.substr(0, path.size() - 1) : path,
                     isFolder ? win::kFileAttributeDirectory : win::kFileAttributeNormal);
    }
    // As the installers write them: in Unicode, with a NUL.
    const auto store = [&](std::int32_t root, const char* key, const char* name,
                           const wchar_t* value) {
      if (!value) return;
      if (c.ansiValues)
        w.reg.SetRaw(root, key, name, win::kRegSz, w.text.ToAnsi(value) + '\0');
      else
        w.reg.SetWide(root, key, name, win::kRegSz, std::wstring(value) + L'\0');
    };
    store(win::kHkeyLocalMachine, kRun, "Wendax", c.machineRun);
    store(win::kHkeyCurrentUser, kRun, "Wendax", c.userRun);
    store(win::kHkeyCurrentUser, kUninstall, "InstallLocation", c.userInstall);
    EXPECT_EQ(MachineStartGivesWay(w.registry, w.desk, w.text, c.commandLine), c.givesWay);
  }
}

// Given way, the start ends before it reads, writes, shows or raises anything:
// not even a hidden copy of the user's own that already runs comes up.
TEST_F(FormTest, TheMachinesLogonStartThatGivesWayEndsWithoutAWord) {
  Hwnd running = desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax").Iconic().Hidden());
  form.SetAnotherCopyRunning(true);
  reg.SetWide(win::kHkeyLocalMachine, kRun, "Wendax", win::kRegSz, Quoted(kMachineExe) + L'\0');
  reg.SetWide(win::kHkeyCurrentUser, kUninstall, "InstallLocation", win::kRegSz,
              std::wstring(kUserFolder) + L'\0');
  desk.AddFile(std::wstring(kUserFolder) + L"\\wendax.exe");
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
