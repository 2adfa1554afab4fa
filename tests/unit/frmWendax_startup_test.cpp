// Start-up: the order of the load, the command line and the search for the
// running copy.
#include "CircularDesktop.h"
#include "frmWendax_test.h"

namespace wendax {
namespace {

enum class Mode { Manual, Automatic, Background };

struct CommandLineCase {
  const wchar_t* commandLine;
  Mode mode;
  int cycles;  // passes run before the first tick
};

class StartUpTest : public FormTest {};

TEST(StartUpCommandLine, ChoosesTheMode) {
  const CommandLineCase cases[] = {
      {L"", Mode::Manual, 0},
      {L"auto", Mode::Automatic, 2},
      {L"AUTO", Mode::Automatic, 2},
      {L"Auto", Mode::Automatic, 2},
      {L"ac", Mode::Background, 3},
      {L"AC", Mode::Background, 3},
      {L"close auto", Mode::Background, 3},
      {L"autoclose", Mode::Background, 3},
      {L"xautoxclosex", Mode::Background, 3},
      {L"auto now", Mode::Manual, 0},
      {L"acx", Mode::Manual, 0},
      {L" auto", Mode::Manual, 0},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "command line \"" << c.commandLine << "\"");
    // A fresh world per case; with the push to bottom stored, each pass
    // maximizes one of the waiting windows, so the count shows the passes.
    FormWorld w;
    SimForm& form = w.form;
    w.Store("Bottom", "1");
    w.AddBrowsers(5);
    form.SetCommandLine(c.commandLine);

    form.Load();

    EXPECT_EQ(HandledListProbe::Count(w.frm.Maximizer()), c.cycles);
    EXPECT_EQ(form.CheckBoxValue(), c.mode == Mode::Manual ? 0 : 1);
    EXPECT_EQ(w.TimerEnabled(), c.mode != Mode::Manual);
    EXPECT_EQ(form.State(), c.mode == Mode::Manual ? WindowState::Normal : WindowState::Minimized);
    EXPECT_EQ(form.Hidden(), c.mode == Mode::Background);
    EXPECT_EQ(form.Topmost(), c.mode == Mode::Background);
    EXPECT_EQ(form.Checked(Ctl::oOnTop), c.mode == Mode::Background);
    EXPECT_FALSE(form.Ended());
  }
}

TEST_F(StartUpTest, CtrlHeldWithAutoGoesToTheBackground) {
  HoldCtrl(true);
  form.SetCommandLine(L"auto");
  form.Load();
  EXPECT_TRUE(form.Hidden());
  EXPECT_TRUE(form.Topmost());
  EXPECT_TRUE(TimerEnabled());
}

TEST_F(StartUpTest, SearchRunsOnlyWhenAnotherCopyRuns) {
  Hwnd first = desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax").Iconic().Hidden());
  form.Load();
  EXPECT_FALSE(form.Ended());
  EXPECT_TRUE(desk.Window(first).minimized);
  EXPECT_EQ(desk.CallCount("SetWindowPos", first), 0);
}

TEST_F(StartUpTest, SecondCopyRaisesTheFirstAndEndsLeavingTheStoredSettingsAsTheyAre) {
  Hwnd first = desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax").Iconic().Hidden());
  // What the first copy stored earlier, and a browser title this copy never reads.
  Store("Left", "100");
  Store("Top", "200");
  Store("onTop", "1");
  Store("Killer", "1");
  Store("Language", "1");
  reg.SetRaw(win::kHkeyLocalMachine, "Software\\Microsoft\\Internet Explorer\\Main", "Window Title",
             win::kRegSz, std::string("Browser", 8));
  form.SetAnotherCopyRunning(true);
  form.SetCommandLine(L"ac");
  Hwnd browser = AddBrowser();
  reg.ClearCalls();

  form.Load();

  const SimWindow& w = desk.Window(first);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.minimized);
  EXPECT_FALSE(w.maximized);
  EXPECT_TRUE(w.topmost);
  EXPECT_TRUE(form.Ended());
  EXPECT_FALSE(form.Unloaded());
  // Nothing written, and the rest of the start-up did not run: no restore,
  // no title, no pass.
  for (const SimRegistry::Call& call : reg.Calls()) {
    EXPECT_NE(call.op, "RegSetValueExA") << call.value;
    EXPECT_NE(call.op, "RegCreateKeyExA") << call.path;
  }
  EXPECT_EQ(Stored("Left"), "100");
  EXPECT_EQ(Stored("Top"), "200");
  EXPECT_EQ(Stored("onTop"), "1");
  EXPECT_EQ(Stored("Bottom"), "<none>");
  EXPECT_EQ(Stored("Killer"), "1");
  EXPECT_EQ(Stored("Language"), "1");
  EXPECT_EQ(frm.Maximizer().Titel(), L"");
  EXPECT_FALSE(Maximized(browser));
}

// Raising the running copy never waits on its thread: it is asked first
// whether it answers (within the bound), then raised by requests that
// return at once; a copy that does not answer is left as it is.
TEST_F(StartUpTest, SecondCopyRaisesTheFirstOnlyWhenItAnswersAndNeverWaitsOnIt) {
  for (const bool hung : {false, true}) {
    SCOPED_TRACE(hung ? "first copy hung" : "first copy answers");
    FormWorld world;
    WindowDesc desc("ThunderRT6FormDC", "Wendax");
    desc.Iconic().Hidden();
    if (hung) desc.Hung();
    const Hwnd first = world.desk.Add(desc);
    world.form.SetAnotherCopyRunning(true);
    world.form.Load();
    EXPECT_TRUE(world.form.Ended());
    EXPECT_EQ(world.desk.BlockingCalls(), 0);
    EXPECT_EQ(world.desk.CallCount("SendMessageTimeoutA", first), 1);
    int raises = 0;
    for (const SimCall& c : world.desk.Calls()) {
      if (c.name != "SetWindowPos" || c.hwnd != first) continue;
      ++raises;
      EXPECT_EQ(c.a, win::kHwndTopmost);
      EXPECT_TRUE(c.b & win::kSwpAsyncWindowPos);
    }
    EXPECT_EQ(raises, hung ? 0 : 1);
    EXPECT_EQ(world.desk.CallCount("ShowWindowAsync", first, win::kSwShowNormal), hung ? 0 : 1);
  }
}

// Ctrl held at a second start changes nothing: no close request runs, so
// this copy neither goes to the background nor runs a cycle before it ends.
TEST_F(StartUpTest, SecondCopyWithCtrlHeldEndsTheSameWay) {
  desk.Add(WindowDesc("ThunderRT6FormDC", "Wendax"));
  Hwnd browser = AddBrowser();
  form.SetAnotherCopyRunning(true);
  HoldCtrl(true);
  form.Load();
  EXPECT_FALSE(form.Unloaded());
  EXPECT_TRUE(form.Ended());
  EXPECT_EQ(Stored("Left"), "<none>");
  EXPECT_EQ(form.CheckBoxValue(), 0);
  EXPECT_FALSE(form.Checked(Ctl::oOnTop));
  EXPECT_FALSE(Maximized(browser));
}

struct SearchCase {
  const char* name;
  std::vector<const char*> captions;  // other windows, top first
  int raised;                         // index of the window raised, -1: none
};

TEST(StartUpSearch, RunningCopyIsTheFirstWindowWhoseCaptionBeginsWithWendax) {
  const SearchCase cases[] = {
      {"exact", {"Notepad", "Wendax"}, 1},
      {"letter case", {"wENDAX"}, 0},
      {"longer caption", {"Wendax - Einstellungen"}, 0},
      {"shorter caption", {"Wend", "Wenda"}, -1},
      {"not at the start", {" Wendax", "Mein Wendax"}, -1},
      {"first in Z-order", {"Explorer", "WENDAX", "Wendax"}, 1},
      {"none", {"Internet Explorer"}, -1},
      {"only the own window", {}, -1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;  // the own window "Wendax" is on top
    SimDesktop& desk = w.desk;
    SimForm& form = w.form;
    std::vector<Hwnd> others;
    for (const char* caption : c.captions)
      others.push_back(desk.Add(WindowDesc("Window", caption).Iconic()));
    form.SetAnotherCopyRunning(true);

    form.Load();

    EXPECT_EQ(form.Ended(), c.raised >= 0);
    for (std::size_t i = 0; i < others.size(); ++i) {
      SCOPED_TRACE(c.captions[i]);
      const bool raised = static_cast<int>(i) == c.raised;
      EXPECT_EQ(desk.Window(others[i]).topmost, raised);
      EXPECT_EQ(desk.Window(others[i]).minimized, !raised);
    }
    // Without a match the start goes on and reads the browser title.
    EXPECT_EQ(w.frm.Maximizer().Titel(), c.raised >= 0 ? L"" : L"Internet Explorer");
    EXPECT_FALSE(form.Unloaded());
    EXPECT_EQ(w.Stored("Left"), "<none>");
  }
}

TEST_F(StartUpTest, LoadRestoresThenReadsTheTitleThenTheAdvertOption) {
  Store("Killer", "1");
  reg.SetRaw(win::kHkeyLocalMachine, "Software\\Microsoft\\Internet Explorer\\Main", "Window Title",
             win::kRegSz, std::string("Browser", 8));
  form.Load();
  std::vector<std::string> reads;
  for (const SimRegistry::Call& call : reg.Calls())
    if (call.op == "RegQueryValueExA") reads.push_back(call.value);
  const std::vector<std::string> expected = {"Left",     "Top",          "onTop", "Bottom",
                                             "Language", "Window Title", "Killer"};
  EXPECT_EQ(reads, expected);
  EXPECT_EQ(frm.Maximizer().Titel(), L"Browser");
  EXPECT_TRUE(form.Checked(Ctl::oKiller));
}

TEST(StartUpSearch, EndsOnAZOrderThatRunsInACircle) {
  CircularDesktop desk;
  WatchCore watch{desk};
  SimRegistry reg;
  SimText text;
  basRegistry registry{reg, text};
  SimForm form{desk, DesignTexts()};
  frmWendax frm{form, desk, watch, registry, text};
  form.Attach(frm);
  desk.Add(WindowDesc("Window", "Notepad"));
  form.SetAnotherCopyRunning(true);

  form.Load();  // no running copy's window: the start goes on

  EXPECT_FALSE(form.Ended());
  EXPECT_EQ(frm.Maximizer().Titel(), L"Internet Explorer");
}

}  // namespace
}  // namespace wendax
