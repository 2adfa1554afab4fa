// Windows that quiet ticks could miss: one put on the desktop by another
// program (reported by the platform, or found by the watch where it is not),
// one that shows itself a while after it was made, and one that became a
// browser window between the two walks of a cycle.
#include <utility>
#include <vector>

#include "frmWendax_test.h"

namespace wendax {
namespace {

class MissedTest : public TicksTest {
 protected:
  int Maximizes(Hwnd h) { return desk.CallCount("ShowWindowAsync", h, win::kSwShowMaximized); }
  /// As a program shows its window once it has loaded: normal, undoing a
  /// maximize made while it was hidden.
  void ShowNormal(Hwnd h) {
    if (!desk.Exists(h)) return;
    desk.Window(h).visible = true;
    desk.Window(h).maximized = false;
  }
};

// ---- a window that becomes top-level later

struct Reparent {
  const char* name;
  bool reported;     // the platform reports re-parenting
  bool messageOnly;  // made under the message-only parent, else a child of a host
  const char* cls;
  const char* caption;
};

void PrintTo(const Reparent& r, std::ostream* os) { *os << r.name; }

const Reparent kReparents[] = {
    {"ReportedFromAHost", true, false, "IEFrame", "Seite"},
    {"ReportedFromMessageOnly", true, true, "IEFrame", "Seite"},
    {"UnreportedFromAHost", false, false, "IEFrame", "Seite"},
    {"UnreportedFromMessageOnly", false, true, "IEFrame", "Seite"},
    {"UnreportedExplorerNamedAsBrowser", false, false, "CabinetWClass",
     "Suche - Microsoft Internet Explorer"},
};

class MissedReparent : public MissedTest, public ::testing::WithParamInterface<Reparent> {};

TEST_P(MissedReparent, TheWindowIsTakenByTheNextTick) {
  const Reparent& r = GetParam();
  desk.SetReportsReparenting(r.reported);
  AddBrowsers(1);
  const Hwnd parent = r.messageOnly ? SimDesktop::kMessageParent : desk.Add(WindowDesc("HostApp"));
  const Hwnd h = desk.AddChild(parent, WindowDesc(r.cls, r.caption));
  GoQuiet();
  desk.SetParent(h, SimDesktop::kDesktop);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(Maximizes(h), 1);
  EXPECT_FALSE(TickWalks());
}

INSTANTIATE_TEST_SUITE_P(Missed, MissedReparent, ::testing::ValuesIn(kReparents),
                         [](const ::testing::TestParamInfo<Reparent>& info) {
                           return std::string(info.param.name);
                         });

// A window of a browser class below another parent keeps the ticks running,
// each looking at the watch and reading no window; with none, a quiet desktop
// costs nothing even where re-parenting goes unreported.
TEST_F(MissedTest, AWindowBelowAnotherParentKeepsTheTicksLookingWithoutAWalk) {
  desk.SetReportsReparenting(false);
  AddBrowsers(3);
  for (int i = 0; i < 20; ++i) desk.Add(WindowDesc("Notepad"));
  const Hwnd host = desk.Add(WindowDesc("HostApp"));
  desk.AddChild(host, WindowDesc("Button"));
  GoQuiet();
  EXPECT_TRUE(TimerPaused());
  const Hwnd below = desk.AddChild(host, WindowDesc("IEFrame", "Seite"));
  EXPECT_TRUE(form.Tick());
  for (int i = 0; i < 3; ++i) {
    desk.ClearCalls();
    EXPECT_TRUE(form.Tick());
    EXPECT_GE(desk.CallCount("WatchClock"), 1) << "the watch was taken from";
    EXPECT_EQ(desk.CallCount("GetWindow") + desk.CallCount("GetClassNameA") +
                  desk.CallCount("GetWindowTextA") + desk.CallCount("IsIconic"),
              0);
  }
  desk.Destroy(below);
  EXPECT_TRUE(form.Tick());
  EXPECT_TRUE(TimerPaused());
}

// Windows made below another parent before the watch began are found at its
// start: under the message-only parent and right below a top-level window.
TEST_F(MissedTest, WindowsBelowAnotherParentBeforeTheStartAreFoundToo) {
  desk.SetReportsReparenting(false);
  const Hwnd host = desk.Add(WindowDesc("HostApp"));
  const Hwnd a = desk.AddChild(host, WindowDesc("IEFrame", "a"));
  const Hwnd b = desk.AddChild(SimDesktop::kMessageParent, WindowDesc("ieframe", "b"));
  GoQuiet();
  EXPECT_FALSE(TimerPaused());
  desk.SetParent(a, SimDesktop::kDesktop);
  desk.SetParent(b, SimDesktop::kDesktop);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(Maximizes(a), 1);
  EXPECT_EQ(Maximizes(b), 1);
  EXPECT_FALSE(TickWalks());
  PastPlacing();
  EXPECT_TRUE(TimerPaused());
}

// ---- a window that shows itself late

TEST_F(MissedTest, ANewHiddenWindowIsHeldUntilItShowsAndThenTaken) {
  AddBrowsers(1);
  GoQuiet();
  const Hwnd late = desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  const Hwnd shown = AddBrowser();  // made with it: this tick walks
  desk.Advance(250);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(Maximizes(shown), 1);
  EXPECT_EQ(Maximizes(late), 0);
  EXPECT_FALSE(desk.Window(late).visible) << "left as its program made it";
  EXPECT_EQ(form.NextTickIn(), 250) << "held: looked at again soon";
  desk.Advance(250);
  desk.ClearCalls();
  EXPECT_TRUE(form.Tick());
  EXPECT_EQ(desk.CallCount("GetWindow"), 0) << "a held window costs no walk";
  desk.Window(late).visible = true;  // its program shows it
  desk.Advance(250);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(Maximizes(late), 1);
  EXPECT_TRUE(Maximized(late));
  EXPECT_FALSE(TickWalks());
}

// A window that stays hidden is shown maximized once its hold is over, as a
// hidden window always was.
TEST_F(MissedTest, AWindowStillHiddenWhenItsHoldEndsIsShownMaximized) {
  AddBrowsers(1);
  GoQuiet();
  const Hwnd late = desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  std::uint32_t waited = 0;
  for (; waited < 5000 && Maximizes(late) == 0; waited += 250) {
    desk.Advance(250);
    desk.ClearCalls();
    form.Tick();
  }
  EXPECT_GE(waited, 2000);
  EXPECT_LE(waited, 2000 + 250);
  EXPECT_TRUE(desk.Window(late).visible);
  EXPECT_TRUE(Maximized(late));
}

// ---- a window placed normal again after its maximize

// After the first maximize of a new browser window, with the ticks' time
// passing in steps of 250 ms: what its program or the user does, and when.
struct Placing {
  const char* name;
  bool hidden;  // made hidden: the hold has to show it maximized
  bool hung;    // its thread does not run until 2 s after the maximize
  // Steps after the first maximize, ms from it; each gets the world and the window.
  std::vector<std::pair<unsigned, void (*)(MissedTest&, Hwnd)>> steps;
  int maximizes;  // in all
  bool endsMaximized;
};

void PrintTo(const Placing& p, std::ostream* os) { *os << p.name; }

void ProgramPlacesNormal(MissedTest& t, Hwnd h) {
  t.desk.Window(h).visible = true;
  t.desk.Window(h).maximized = false;
}
void UserRestores(MissedTest& t, Hwnd h) {
  t.desk.UserInput();
  t.desk.Window(h).maximized = false;
}
void UserActs(MissedTest& t, Hwnd) { t.desk.UserInput(); }
void ThreadRuns(MissedTest& t, Hwnd h) {
  t.desk.Window(h).hung = false;
  t.desk.Settle();  // what was asked of it meanwhile
}
void Hides(MissedTest& t, Hwnd h) { t.desk.Window(h).visible = false; }

const Placing kPlacings[] = {
    {"ShownNormalByItsProgramAfterTheHold", true, false, {{1500, ProgramPlacesNormal}}, 2, true},
    {"ShownNormalLateInItsMoments", true, false, {{6500, ProgramPlacesNormal}}, 2, true},
    {"PlacedNormalRightAfterTheMaximize", false, false, {{10, ProgramPlacesNormal}}, 2, true},
    {"PlacedNormalPastItsMoments", false, false, {{8100, ProgramPlacesNormal}}, 1, false},
    {"PlacedNormalTwice",
     false,
     false,
     {{300, ProgramPlacesNormal}, {2000, ProgramPlacesNormal}},
     2,
     false},
    {"RestoredByTheUser", false, false, {{500, UserRestores}}, 1, false},
    {"ShownNormalAfterTheUserActed",
     true,
     false,
     {{200, UserActs}, {1500, ProgramPlacesNormal}},
     1,
     false},
    {"TheUserActedOnlyAfterItWasMaximizedAgain",
     false,
     false,
     {{300, ProgramPlacesNormal}, {1600, UserActs}},
     2,
     true},
    {"HiddenAndShownNormalAgain",
     false,
     false,
     {{300, Hides}, {1300, ProgramPlacesNormal}},
     2,
     true},
    // Normal only because the maximize waits for its thread: not placed.
    {"HungWhileItsMaximizeWaits", false, true, {{2000, ThreadRuns}}, 1, true},
    {"HungThenPlacedNormal",
     false,
     true,
     {{2000, ThreadRuns}, {2500, ProgramPlacesNormal}},
     2,
     true},
};

class MissedPlacing : public MissedTest, public ::testing::WithParamInterface<Placing> {};

TEST_P(MissedPlacing, IsMaximizedAgainOnlyWhenItsProgramPlacedIt) {
  const Placing& p = GetParam();
  AddBrowsers(1);
  GoQuiet();
  WindowDesc desc("IEFrame", "Seite");
  if (p.hidden) desc.Hidden();
  if (p.hung) desc.Hung();
  const Hwnd h = desk.Add(desc);
  for (int i = 0; i < 40 && Maximizes(h) == 0; ++i) form.RunFor(50);
  ASSERT_EQ(Maximizes(h), 1);
  unsigned at = 0;
  for (const auto& [when, step] : p.steps) {
    form.RunFor(when - at);
    at = when;
    step(*this, h);
  }
  form.RunFor(QuietTicks::kPlacedAgainMs + 2000);
  EXPECT_EQ(Maximizes(h), p.maximizes);
  EXPECT_EQ(Maximized(h), p.endsMaximized);
  EXPECT_EQ(desk.BlockingCalls(), 0);
  EXPECT_EQ(form.NextTickIn(), -1) << "the ticks sleep again";
}

INSTANTIATE_TEST_SUITE_P(Missed, MissedPlacing, ::testing::ValuesIn(kPlacings),
                         [](const ::testing::TestParamInfo<Placing>& info) {
                           return std::string(info.param.name);
                         });

// A window that takes the handle of one maximized lately is a new window:
// its handle is handled, and its show is no placing of the old one.
TEST_F(MissedTest, ANewWindowWithTheHandleOfOneJustMaximizedIsLeftAlone) {
  AddBrowsers(1);
  GoQuiet();
  const Hwnd first = AddBrowser();
  form.RunFor(1500);
  ASSERT_EQ(Maximizes(first), 1);
  desk.Destroy(first);
  const Hwnd second = desk.Add(WindowDesc("IEFrame", "neu").Handle(first));
  ASSERT_EQ(second, first);
  form.RunFor(QuietTicks::kPlacedAgainMs);
  EXPECT_EQ(Maximizes(second), 1) << "the first window's maximize only";
  EXPECT_FALSE(Maximized(second));
}

// Resting after a flood, the watch hands over at each look the browser
// windows standing on the desktop, one maximized lately among them: that is
// no new window, and its program's placing it normal is still seen.
TEST_F(MissedTest, AWindowTheRestingWatchHandsOverAgainIsNoNewOne) {
  AddBrowsers(1);
  GoQuiet();
  for (int round = 0; round < WindowWatch::kFloodSeconds; ++round) {
    for (int i = 0; i <= WindowWatch::kReportsMax; ++i) desk.Add(WindowDesc("Tip"));
    form.RunFor(1000);
  }
  ASSERT_FALSE(watch.Hooked()) << "resting";
  const Hwnd h = AddBrowser();
  for (int i = 0; i < 40 && Maximizes(h) == 0; ++i) form.RunFor(50);
  ASSERT_EQ(Maximizes(h), 1);
  form.RunFor(3 * WindowWatch::kLookMs);  // handed over again, seen maximized
  ASSERT_TRUE(watch.WatchesBelow());
  ProgramPlacesNormal(*this, h);
  form.RunFor(1500);
  EXPECT_EQ(Maximizes(h), 2);
  EXPECT_TRUE(Maximized(h));
}

// What the user asks for, the button does at once, hidden or not.
TEST_F(MissedTest, TheButtonDoesNotHold) {
  AddBrowsers(1);
  GoQuiet();
  const Hwnd late = desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  form.ClickButton();
  EXPECT_EQ(Maximizes(late), 1);
}

// A window the watch never told of is held from the walk that first meets
// it: the watch may be missing, or have dropped its note.
TEST_F(MissedTest, AHiddenWindowFirstMetByAWalkIsHeldFromThere) {
  FormWorld plain;
  plain.desk.SetWatchAvailable(false);
  plain.form.Load();
  plain.AddBrowser();
  plain.form.ClickCheckBox();
  const Hwnd hidden = plain.desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  plain.desk.Advance(700);  // the walk meets it 700 ms after it was made
  const std::uint32_t met = plain.desk.Now() + static_cast<std::uint32_t>(plain.form.NextTickIn());
  while (plain.form.Tick() &&
         plain.desk.CallCount("ShowWindowAsync", hidden, win::kSwShowMaximized) == 0) {
    ASSERT_FALSE(plain.desk.Window(hidden).visible) << "maximized while held";
    ASSERT_LT(plain.desk.Now() - met, 5000u) << "never taken";
  }
  EXPECT_GE(plain.desk.Now() - met, 2000u) << "held from the walk, not from its making";
  EXPECT_TRUE(plain.Maximized(hidden));
}

// ---- bursts: hundreds of windows at once, more than the watch keeps notes of

struct Burst {
  const char* name;
  bool watch;    // the creation watch runs (else every tick walks)
  int browsers;  // hidden, with a content pane, shown normal by their program 1 s later
  int adverts;   // hidden among them, shown with them; the advert option is on
  int others;    // menus and tool tips made with them, shown at once
};

void PrintTo(const Burst& b, std::ostream* os) { *os << b.name; }

const Burst kBursts[] = {
    {"TwoHundredHidden", true, 200, 0, 0},
    {"TwoHundredHiddenWithoutTheWatch", false, 200, 0, 0},
    {"SeventyOthersAndOneHidden", true, 1, 0, 70},
    {"HundredHiddenTwentyAdverts", true, 80, 20, 0},
    {"ThreeHundredMixed", true, 150, 30, 120},
};

class MissedBurst : public MissedTest, public ::testing::WithParamInterface<Burst> {};

TEST_P(MissedBurst, EveryBrowserEndsMaximizedOnceAndNoneWhileHidden) {
  const Burst& b = GetParam();
  desk.SetWatchAvailable(b.watch);
  if (b.adverts > 0) form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  form.ClickCheckBox();
  form.RunFor(3000);
  std::vector<Hwnd> browsers, adverts;
  for (int i = 0; i < b.others; ++i) desk.Add(WindowDesc(i % 2 ? "tooltips_class32" : "#32768"));
  for (int i = 0; i < b.browsers + b.adverts; ++i) {
    const bool advert = i % 5 == 4 && static_cast<int>(adverts.size()) < b.adverts;
    WindowDesc d("IEFrame", "Seite");
    if (advert && adverts.size() % 3 == 0) d.Size(800, 150);
    if (advert && adverts.size() % 3 == 1) d.caption = "Werbung";
    const Hwnd h = desk.Add(d.Hidden());
    if (!(advert && adverts.size() % 3 == 2)) desk.AddChild(h, WindowDesc("WorkerA"));
    (advert ? adverts : browsers).push_back(h);
  }
  int whileHidden = 0;
  desk.OnCall([&](const SimCall& c) {
    if (c.name == "ShowWindowAsync" && c.a == win::kSwShowMaximized && desk.Exists(c.hwnd) &&
        !desk.Window(c.hwnd).visible)
      ++whileHidden;
  });
  form.RunFor(1000);
  for (Hwnd h : browsers) ShowNormal(h);
  for (Hwnd h : adverts) ShowNormal(h);
  form.RunFor(4000);
  EXPECT_EQ(whileHidden, 0);
  int once = 0, maximized = 0;
  for (Hwnd h : browsers) {
    once += Maximizes(h) == 1;
    maximized += Maximized(h);
  }
  EXPECT_EQ(once, b.browsers);
  EXPECT_EQ(maximized, b.browsers);
  int asked = 0, gone = 0;
  for (Hwnd h : adverts) {
    asked += desk.CallCount("PostMessageA", h, win::kWmClose) == 1;
    gone += !desk.Exists(h);
  }
  EXPECT_EQ(asked, b.adverts);
  EXPECT_EQ(gone, b.adverts);
}

INSTANTIATE_TEST_SUITE_P(Missed, MissedBurst, ::testing::ValuesIn(kBursts),
                         [](const ::testing::TestParamInfo<Burst>& info) {
                           return std::string(info.param.name);
                         });

// Five such bursts one after another: each browser among them is held.
TEST_F(MissedTest, FiveBurstsOfOtherWindowsEachWithAHiddenBrowser) {
  AddBrowsers(1);
  GoQuiet();
  for (int burst = 0; burst < 5; ++burst) {
    for (int i = 0; i < 70; ++i) desk.Add(WindowDesc("tooltips_class32"));
    const Hwnd h = desk.Add(WindowDesc("IEFrame", "Seite").Hidden());
    desk.AddChild(h, WindowDesc("WorkerA"));
    form.RunFor(1000);
    ShowNormal(h);
    form.RunFor(2000);
    EXPECT_EQ(Maximizes(h), 1) << "burst " << burst;
    EXPECT_TRUE(Maximized(h)) << "burst " << burst;
  }
}

// ---- a window asked to close

// Its program closes it a while after it is asked: the cycle that asked
// leaves it, and one that stays is maximized by the next cycle, unasked.
TEST_F(MissedTest, AWindowAskedToCloseIsLeftByTheCycleThatAsked) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  GoQuiet();
  const Hwnd closes = desk.Add(WindowDesc("IEFrame", "Werbung"));
  const Hwnd stays = desk.Add(WindowDesc("IEFrame", "opodo").RefusesClose());
  desk.Advance(250);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(desk.CallCount("PostMessageA", closes, win::kWmClose), 1);
  EXPECT_EQ(desk.CallCount("PostMessageA", stays, win::kWmClose), 1);
  EXPECT_EQ(Maximizes(closes), 0);
  EXPECT_EQ(Maximizes(stays), 0);
  form.RunFor(3000);
  EXPECT_FALSE(desk.Exists(closes));
  EXPECT_EQ(Maximizes(closes), 0);
  EXPECT_EQ(desk.CallCount("PostMessageA", stays, win::kWmClose), 1) << "asked once";
  EXPECT_EQ(Maximizes(stays), 1);
  EXPECT_TRUE(Maximized(stays));
  PastPlacing();
  EXPECT_TRUE(TimerPaused());
}

// A held window is not judged either: hidden, it may still be growing.
TEST_F(MissedTest, AHeldWindowIsJudgedOnlyOnceItShows) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  GoQuiet();
  const Hwnd late = desk.Add(WindowDesc("IEFrame", "Seite").Size(800, 100).Hidden());
  const Hwnd shown = AddBrowser();  // made with it, and made whole: this tick walks
  desk.AddChild(shown, WindowDesc("WorkerA"));
  desk.Advance(250);
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(shown));
  EXPECT_EQ(desk.CallCount("GetWindowRect", late), 0);
  EXPECT_EQ(desk.CallCount("PostMessageA", late, win::kWmClose), 0);
  SimWindow& w = desk.Window(late);
  w.rect.bottom = w.rect.top + 500;
  desk.AddChild(late, WindowDesc("WorkerA"));
  w.visible = true;
  desk.Advance(250);
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(desk.CallCount("PostMessageA", late, win::kWmClose), 0);
  EXPECT_TRUE(Maximized(late));
}

// ---- a window that became a browser window between the walks of a cycle

struct Between {
  const char* name;
  void (*change)(SimDesktop&, Hwnd);
  WindowDesc desc;
};

void PrintTo(const Between& b, std::ostream* os) { *os << b.name; }

const Between kBetween[] = {
    {"Restored", [](SimDesktop& d, Hwnd h) { d.Window(h).minimized = false; },
     WindowDesc("IEFrame", "Tolle WERBUNG hier").Iconic()},
    {"Renamed",
     [](SimDesktop& d, Hwnd h) { d.Window(h).caption = "Werbung - Microsoft Internet Explorer"; },
     WindowDesc("CabinetWClass", "C:\\")},
};

class MissedBetweenWalks : public MissedTest, public ::testing::WithParamInterface<Between> {};

// The advert A is asked to close by the advert walk; just then B, above A and
// passed by that walk, becomes a browser window. The maximize walk of the
// same cycle must not take B unjudged: the next cycle judges it.
TEST_P(MissedBetweenWalks, TheNextCycleJudgesItFirst) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  const Hwnd b = desk.Add(GetParam().desc);  // a new window is added below it
  GoQuiet();
  const Hwnd a = desk.Add(WindowDesc("IEFrame", "opodo Angebot"));
  desk.Add(WindowDesc("Notepad"));  // the walk goes on below A, not again from the top
  bool changed = false;
  desk.OnCall([&](const SimCall& call) {
    if (changed || call.name != "PostMessageA" || call.hwnd != a) return;
    changed = true;
    GetParam().change(desk, b);
  });
  EXPECT_TRUE(TickWalks());
  ASSERT_TRUE(changed);
  EXPECT_EQ(Maximizes(b), 0);
  desk.Advance(1);  // A's program closes it
  ASSERT_FALSE(desk.Exists(a));
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(desk.CallCount("PostMessageA", b, win::kWmClose), 1);
  EXPECT_EQ(Maximizes(b), 0);
}

INSTANTIATE_TEST_SUITE_P(Missed, MissedBetweenWalks, ::testing::ValuesIn(kBetween),
                         [](const ::testing::TestParamInfo<Between>& info) {
                           return std::string(info.param.name);
                         });

// Until the first window is handled there is no advert walk, and nothing to
// wait for: the first windows are all taken by the first cycle.
TEST_F(MissedTest, WithNothingHandledYetTheFirstCycleTakesEveryWindow) {
  form.ClickMenu(Ctl::oKiller);
  auto windows = AddBrowsers(3);
  form.ClickCheckBox();
  EXPECT_EQ(MaximizedCount(windows), 3);
}

}  // namespace
}  // namespace wendax
