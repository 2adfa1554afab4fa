// The restart after an installer or an update ended the copy: registered with
// the command line of the mode it runs in, kept current as the mode changes,
// kept when an installer ends the copy, withdrawn when the user or the end of
// the session does.
#include "app/RunMode.h"
#include "frmWendax_test.h"

namespace wendax {
namespace {

// The command line of each mode starts a copy in that mode.
TEST(RunMode, EachModesCommandLineStartsACopyInThatMode) {
  const std::pair<RunMode, const wchar_t*> cases[] = {
      {RunMode::Manual, L""}, {RunMode::Automatic, L"auto"}, {RunMode::Background, L"ac"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "command line \"" << c.second << "\"");
    EXPECT_STREQ(CommandLineOf(c.first), c.second);
    FormWorld w;
    w.form.SetCommandLine(CommandLineOf(c.first));
    w.form.Load();
    EXPECT_EQ(w.frm.Mode(), c.first);
  }
}

struct StartCase {
  const wchar_t* commandLine;
  bool ctrl;
  const wchar_t* registered;
};

TEST(RestartAtStart, RegistersOnceWithTheModeTheStartLeft) {
  const StartCase cases[] = {
      {L"", false, L""},
      {L"auto", false, L"auto"},
      {L"AUTO", false, L"auto"},
      {L"ac", false, L"ac"},
      {L"close auto", false, L"ac"},
      {L"auto now", false, L""},
      {L"auto", true, L"ac"},
      {L"", true, L""},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "command line \"" << c.commandLine << "\"" << (c.ctrl ? ", Ctrl held" : ""));
    FormWorld w;
    w.HoldCtrl(c.ctrl);
    w.form.SetCommandLine(c.commandLine);
    w.form.Load();
    EXPECT_EQ(w.form.RestartCalls(),
              std::vector<std::wstring>{std::wstring(L"register ") + c.registered});
    EXPECT_TRUE(w.form.RestartRegistered());
    EXPECT_EQ(w.form.RestartArguments(), c.registered);
  }
}

TEST(RestartAtStart, ACopyThatEndsAtItsStartNeverRegisters) {
  for (const bool machineGivesWay : {false, true}) {
    SCOPED_TRACE(machineGivesWay ? "the machine's start gives way" : "second start");
    FormWorld w;
    w.desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax").Iconic().Hidden());
    w.form.SetAnotherCopyRunning(true);
    w.form.SetCommandLine(L"ac");
    if (machineGivesWay) {
      const char* const run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
      w.desk.SetModuleName(0, "C:\\Program Files\\Wendax\\wendax.exe");
      w.desk.AddFile("C:\\Tools\\wendax.exe");
      w.reg.SetRaw(win::kHkeyLocalMachine, run, "Wendax", win::kRegSz,
                   std::string("\"C:\\Program Files\\Wendax\\wendax.exe\" ac") + '\0');
      w.reg.SetRaw(win::kHkeyCurrentUser, run, "Wendax", win::kRegSz,
                   std::string("\"C:\\Tools\\wendax.exe\" ac") + '\0');
    }
    w.form.Load();
    EXPECT_TRUE(w.form.Ended());
    EXPECT_TRUE(w.form.RestartCalls().empty());
  }
}

class RestartTest : public FormTest {
 protected:
  /// The arguments registered now; "<none>" when no restart is registered.
  std::wstring Registered() const {
    return form.RestartRegistered() ? form.RestartArguments() : L"<none>";
  }
  /// Another program shows the hidden window, as a second start does.
  void ShowFromOutside() { desk.ShowWindowAsync(Own(), win::kSwShowNormal); }
};

TEST_F(RestartTest, FollowsEveryChangeOfTheMode) {
  form.Load();
  EXPECT_EQ(Registered(), L"");
  form.ClickCheckBox();  // automatic
  EXPECT_EQ(Registered(), L"auto");
  form.ClickCheckBox();  // manual again
  EXPECT_EQ(Registered(), L"");
  HoldCtrl(true);
  form.ClickCheckBox();  // to the background
  HoldCtrl(false);
  EXPECT_EQ(Registered(), L"ac");
  // A second start shows the window: automatic mode from then on, which an
  // installer's end finds out at the latest.
  ShowFromOutside();
  form.QueryEndSession(SessionEnd::ProgramEnd);
  EXPECT_EQ(Registered(), L"auto");
  form.EndSession(SessionEnd::CalledOff);
  // Ctrl held at the close: to the background again.
  HoldCtrl(true);
  form.Close();
  HoldCtrl(false);
  EXPECT_EQ(Registered(), L"ac");
  EXPECT_FALSE(form.Unloaded());
}

TEST_F(RestartTest, CtrlCloseFromManualModeGoesToTheBackgroundAndRegistersIt) {
  form.Load();
  HoldCtrl(true);
  form.Close();
  EXPECT_EQ(Registered(), L"ac");
  EXPECT_TRUE(form.Hidden());
}

TEST_F(RestartTest, TheMenuItemsLeaveItAsItIs) {
  form.SetCommandLine(L"auto");
  form.Load();
  const std::size_t calls = form.RestartCalls().size();
  for (Ctl item : {Ctl::oOnTop, Ctl::oBottom, Ctl::oKiller, Ctl::oLanguage}) form.ClickMenu(item);
  form.ClickButton();
  form.RunFor(3000);
  EXPECT_EQ(form.RestartCalls().size(), calls);
  EXPECT_EQ(Registered(), L"auto");
}

struct EndCase {
  const char* name;
  const wchar_t* commandLine;
  // "query", "end": an installer's (ENDSESSION_CLOSEAPP); "logoff-query",
  // "logoff-end": the session's; "cancel"; "close": the user's; "ctrl-end".
  std::vector<const char*> steps;
  const wchar_t* registered;  // afterwards; "<none>" when withdrawn
};

TEST(RestartAtTheEnd, KeptOnlyWhenAnInstallerEndsTheCopy) {
  const EndCase cases[] = {
      {"the user closes it", L"auto", {"close"}, L"<none>"},
      {"the user closes it in manual mode", L"", {"close"}, L"<none>"},
      {"an installer ends it", L"auto", {"query", "end"}, L"auto"},
      {"an installer ends it in manual mode", L"", {"query", "end"}, L""},
      {"an installer ends it in the background", L"ac", {"query", "end"}, L"ac"},
      {"an installer's end without asking first", L"ac", {"end"}, L"ac"},
      {"an installer's end with Ctrl held", L"auto", {"query", "ctrl-end"}, L"ac"},
      {"called off, then the user closes it", L"auto", {"query", "cancel", "close"}, L"<none>"},
      {"the Restart Manager's close after its question", L"auto", {"query", "close"}, L"auto"},
      {"the user logs off", L"ac", {"logoff-query", "logoff-end"}, L"<none>"},
      {"Windows shuts down without asking first", L"ac", {"logoff-end"}, L"<none>"},
      {"a log-off called off, then an installer",
       L"ac",
       {"logoff-query", "cancel", "query", "end"},
       L"ac"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;
    w.form.SetCommandLine(c.commandLine);
    w.form.Load();
    for (const std::string step : c.steps) {
      if (step == "query") w.form.QueryEndSession(SessionEnd::ProgramEnd);
      if (step == "logoff-query") w.form.QueryEndSession(SessionEnd::Session);
      if (step == "cancel") w.form.EndSession(SessionEnd::CalledOff);
      if (step == "end") w.form.EndSession(SessionEnd::ProgramEnd);
      if (step == "logoff-end") w.form.EndSession(SessionEnd::Session);
      if (step == "close") w.form.Close();
      if (step == "ctrl-end") {
        w.HoldCtrl(true);
        w.form.EndSession(SessionEnd::ProgramEnd);
      }
    }
    EXPECT_TRUE(w.form.Unloaded());
    EXPECT_EQ(w.form.RestartRegistered() ? w.form.RestartArguments() : L"<none>", c.registered);
    EXPECT_NE(w.Stored("Left"), "<none>") << "the settings were stored";
  }
}

// Hundreds of changes in a row, by the user and by other programs: the
// registration always names the mode the copy is in, as the window shows it.
TEST_F(RestartTest, StaysCurrentOverManyChanges) {
  form.Load();
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 500; ++i) {
    const bool visible = desk.Window(Own()).visible;
    switch (next() % 4) {
      case 0:
        if (visible) form.ClickCheckBox();
        break;
      case 1:
        if (visible) {
          HoldCtrl(true);
          form.ClickCheckBox();
          HoldCtrl(false);
        }
        break;
      case 2:
        HoldCtrl(true);
        form.Close();
        HoldCtrl(false);
        break;
      case 3:
        ShowFromOutside();
        form.QueryEndSession(SessionEnd::ProgramEnd);
        form.EndSession(SessionEnd::CalledOff);
        break;
    }
    const bool ticked = form.CheckBoxValue() != 0;
    const bool hidden = !desk.Window(Own()).visible;
    const std::wstring expected = !ticked ? L"" : hidden ? L"ac" : L"auto";
    ASSERT_EQ(Registered(), expected) << "after step " << i;
  }
}

}  // namespace
}  // namespace wendax
