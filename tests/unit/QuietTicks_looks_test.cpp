// Automatic mode's looks at the windows it waits for: when they come (at
// growing intervals, within the budget of platform calls), and what a look
// waits for before a window is judged (shown, named, its page pane).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frmWendax_test.h"

namespace wendax {
namespace {

struct DelayCase {
  const char* name;
  std::uint32_t wanted, calls, elapsed;  // ms, platform calls, ms
  std::uint32_t delay;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class LookDelays : public ::testing::TestWithParam<DelayCase> {};

TEST_P(LookDelays, TheWaitBeforeTheNextLook) {
  const DelayCase& c = GetParam();
  EXPECT_EQ(QuietTicks::LookDelay(c.wanted, c.calls, c.elapsed), c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Budget, LookDelays,
    ::testing::Values(DelayCase{"AsWanted", 20, 1, 0, 20},
                      DelayCase{"NeverBelowTheSystemsPeriod", 0, 0, 0, 10},
                      DelayCase{"TheTicksOwnTimeCounts", 20, 1, 5, 15},
                      DelayCase{"ALongTickLooksAgainAtOnce", 20, 1, 300, 10},
                      // 800 calls a second: a look of 200 calls once in 250 ms.
                      DelayCase{"ACostlyLookSpacesTheNext", 20, 200, 0, 250},
                      DelayCase{"SpacedFromTheLooksStart", 20, 200, 100, 150},
                      DelayCase{"ABudgetFittingLook", 20, 16, 0, 20},
                      DelayCase{"NeverLaterThanTheSteadyTick", 20, 2000, 0, 1000}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return info.param.name; });

// The questions asked of windows (not of the clock).
int WindowCalls(const SimDesktop& desk) {
  int n = 0;
  for (const SimCall& c : desk.Calls())
    n += c.name != "GetTickCount" && c.name != "WatchClock" && c.name != "GetKeyState";
  return n;
}

class LooksTest : public TicksTest {
 protected:
  /// The moments of the ticks over ms, from now.
  std::vector<std::uint32_t> TicksOver(std::uint32_t ms) {
    std::vector<std::uint32_t> at;
    const std::uint32_t from = desk.Now();
    while (form.NextTickIn() >= 0 && desk.Now() - from + form.NextTickIn() <= ms) {
      form.Tick();
      at.push_back(desk.Now() - from);
    }
    return at;
  }
};

// A held window is looked at again at growing intervals from its note: as
// old as it is, up to the cap.
TEST_F(LooksTest, AHeldWindowIsLookedAtAtGrowingIntervals) {
  AddBrowsers(1);
  GoQuiet();
  ASSERT_TRUE(TimerPaused());
  const Hwnd held = desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  desk.DeliverReports();
  desk.ClearCalls();
  EXPECT_EQ(TicksOver(100), (std::vector<std::uint32_t>{10, 20, 40, 60, 80, 100}));
  EXPECT_EQ(desk.CallCount("GetWindow"), 0) << "a look at a held window costs no walk";
  EXPECT_EQ(desk.CallCount("GetWindowLongA", held), 6) << "one question a look";
  // The note costs three more: the watch asks its class and place, the
  // ticks read its class once.
  EXPECT_EQ(WindowCalls(desk), 6 + 3);
}

// A held window its program shows just after a look found it hidden is
// looked at again as soon as if it were still hidden, not a second later.
TEST_F(LooksTest, AWindowShownJustAfterItsLookIsLookedAtSoon) {
  AddBrowsers(1);
  GoQuiet();
  const Hwnd held = desk.Add(WindowDesc("IEFrame", "lädt").Hidden());
  desk.DeliverReports();
  form.RunFor(500);
  bool asked = false, shown = false;
  desk.OnCall([&](const SimCall& call) {
    if (asked && !shown) {
      shown = true;
      desk.Window(held).visible = true;  // answered hidden, shown right after
    }
    asked = asked || (call.hwnd == held && call.name == "GetWindowLongA");
  });
  ASSERT_TRUE(form.Tick());
  desk.OnCall(nullptr);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(Maximized(held));
  EXPECT_LE(form.NextTickIn(), static_cast<long>(QuietTicks::kLookCapMs));
  form.RunFor(QuietTicks::kLookCapMs);
  EXPECT_TRUE(Maximized(held));
}

// A window ready for a walk that its program raises above the walk's place
// as it goes is missed by it: looked at again soon, it is taken then.
TEST_F(LooksTest, AWindowAWalkMissedIsLookedAtAgainSoon) {
  desk.SetReportsReparenting(false);
  const Hwnd first = AddBrowser();
  GoQuiet();
  desk.Add(WindowDesc("Notepad"));
  const Hwnd raised = AddBrowser();
  desk.DeliverReports();
  bool moved = false;
  desk.OnCall([&](const SimCall& call) {
    if (moved || call.name != "GetWindow" || call.hwnd != first) return;
    moved = true;  // the walk has passed the top
    desk.SetParent(raised, SimDesktop::kMessageParent);
    desk.SetParent(raised, SimDesktop::kDesktop);
  });
  ASSERT_TRUE(TickWalks());
  desk.OnCall(nullptr);
  ASSERT_TRUE(moved);
  ASSERT_EQ(desk.ZIndex(raised), 0);
  EXPECT_FALSE(Maximized(raised));
  EXPECT_LE(form.NextTickIn(), static_cast<long>(QuietTicks::kLookCapMs));
  form.RunFor(QuietTicks::kLookCapMs);
  EXPECT_TRUE(Maximized(raised));
}

// Where the platform reports a caption change (Windows), an Explorer window
// long past its first looks that is renamed to the browser's title is looked
// at at once, not at the next steady tick.
TEST_F(LooksTest, ARenameThePlatformReportsIsLookedAtAtOnce) {
  desk.SetReportsShows(true);
  AddBrowsers(1);
  GoQuiet();
  const Hwnd folder = desk.Add(WindowDesc("CabinetWClass", "C:\\"));
  desk.DeliverReports();
  form.RunFor(3000);  // looked at, and left to the steady ticks
  ASSERT_GT(form.NextTickIn(), static_cast<long>(QuietTicks::kLookCapMs));
  desk.ProgramRenames(folder, "Suche - Microsoft Internet Explorer");
  desk.DeliverReports();
  EXPECT_EQ(form.NextTickIn(), static_cast<long>(QuietTicks::kFirstLookMs));
  form.RunFor(QuietTicks::kFirstLookMs);
  EXPECT_TRUE(Maximized(folder));
}

// With the advert option on, the windows a look found ready are judged
// without the advert walk: over many windows a cycle walks once.
TEST_F(LooksTest, TheWindowsALookFoundReadyAreJudgedWithoutAWalk) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  for (int i = 0; i < 500; ++i) desk.Add(WindowDesc("Notepad"));
  GoQuiet();
  const Hwnd page = AddBrowser();
  desk.ProgramAddsPane(page);
  const Hwnd advert = desk.Add(WindowDesc("IEFrame", "Werbung").RefusesClose());
  desk.ProgramAddsPane(advert);
  desk.DeliverReports();
  desk.ClearCalls();
  form.RunFor(QuietTicks::kFirstLookMs);
  EXPECT_TRUE(Maximized(page));
  EXPECT_EQ(desk.CallCount("PostMessageA", advert, win::kWmClose), 1);
  EXPECT_EQ(desk.CallCount("PostMessageA", page, win::kWmClose), 0);
  EXPECT_LT(desk.CallCount("GetWindow"), 600) << "one walk over the 500";
}

struct BurstCase {
  const char* name;
  int held;
  std::uint32_t every;  // ms between the looks once the windows are old
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class LooksBudget : public LooksTest, public ::testing::WithParamInterface<BurstCase> {};

// However many are held, the looks spend no more than the budget a second;
// while few are, they come at the cap.
TEST_P(LooksBudget, ManyHeldWindowsAreLookedAtWithinTheBudget) {
  const BurstCase& c = GetParam();
  AddBrowsers(1);
  GoQuiet();
  std::vector<Hwnd> held;
  for (int i = 0; i < c.held; ++i) held.push_back(desk.Add(WindowDesc("IEFrame", "s").Hidden()));
  form.RunFor(500);  // noted (or met by a walk), and older than the cap
  desk.ClearCalls();
  const std::vector<std::uint32_t> ticks = TicksOver(1000);
  ASSERT_GE(ticks.size(), 2u);
  for (std::size_t i = 1; i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i] - ticks[i - 1], c.every) << "look " << i;
  EXPECT_EQ(desk.CallCount("GetWindow"), 0) << "no walk while all are held";
  EXPECT_LE(WindowCalls(desk), static_cast<int>(QuietTicks::kLookCallsPerSecond) + c.held);
  EXPECT_EQ(WindowCalls(desk), static_cast<int>(ticks.size()) * c.held);
  // Shown, each is taken at the next look.
  for (Hwnd h : held) desk.ProgramShows(h);
  form.RunFor(c.every);
  EXPECT_EQ(MaximizedCount(held), c.held);
}

INSTANTIATE_TEST_SUITE_P(Budget, LooksBudget,
                         ::testing::Values(BurstCase{"One", 1, 20}, BurstCase{"Ten", 10, 20},
                                           BurstCase{"Sixteen", 16, 20}, BurstCase{"Fifty", 50, 62},
                                           BurstCase{"ASessionRestore", 200, 250},
                                           BurstCase{"FourHundred", 400, 500}),
                         [](const ::testing::TestParamInfo<BurstCase>& info) {
                           return info.param.name;
                         });

// Each window a walk shows maximized comes to the top: the walk goes on
// below it, not again through the windows it took, so a session restore's
// walk costs one step a window.
TEST_F(LooksTest, AWalkThatTakesManyStepsOnceOverEach) {
  const std::vector<Hwnd> all = AddBrowsers(300);
  desk.ClearCalls();
  form.ClickButton();
  EXPECT_EQ(MaximizedCount(all), 300);
  EXPECT_LE(desk.CallCount("GetWindow"), 300 + 3);
}

// What a look waits for before the window is judged, and what it does not
// wait for: each change below comes at `at` ms after the window's note.
struct ReadyCase {
  const char* name;
  bool adverts;
  WindowDesc desc;
  void (*change)(SimDesktop&, Hwnd);
  std::uint32_t at;
  bool closed;  // judged an advert, else maximized
};
void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.name; }

void GivePane(SimDesktop& d, Hwnd h) { d.ProgramAddsPane(h); }
void Show(SimDesktop& d, Hwnd h) { d.ProgramShows(h); }
void Name(SimDesktop& d, Hwnd h) { d.ProgramRenames(h, "Suche - Microsoft Internet Explorer"); }
void Nothing(SimDesktop&, Hwnd) {}

class LooksReady : public LooksTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(LooksReady, AWindowIsJudgedOnceItIsComplete) {
  const ReadyCase& c = GetParam();
  if (c.adverts) form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  GoQuiet();
  const Hwnd h = desk.Add(c.desc);
  desk.DeliverReports();
  const auto taken = [&] { return desk.Exists(h) && Maximized(h); };
  const auto closes = [&] { return desk.CallCount("PostMessageA", h, win::kWmClose); };
  form.RunFor(c.at);
  EXPECT_FALSE(taken()) << "taken before it was complete";
  EXPECT_EQ(closes(), 0) << "judged before it was complete";
  c.change(desk, h);
  form.RunFor(QuietTicks::kLookCapMs + 1);
  EXPECT_EQ(closes(), c.closed ? 1 : 0);
  if (!c.closed) {
    EXPECT_TRUE(taken());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Late, LooksReady,
    ::testing::Values(
        ReadyCase{"ShownLate", false, WindowDesc("IEFrame", "Seite").Hidden(), Show, 500, false},
        ReadyCase{"ShownLateWithItsPane", true, WindowDesc("IEFrame", "Seite").Hidden(),
                  [](SimDesktop& d, Hwnd h) {
                    d.ProgramAddsPane(h);
                    d.ProgramShows(h);
                  },
                  500, false},
        ReadyCase{"NamedLate", false, WindowDesc("CabinetWClass", "C:\\"), Name, 300, false},
        ReadyCase{"ItsPaneLate", true, WindowDesc("IEFrame", "Seite"), GivePane, 100, false},
        ReadyCase{"ItsPaneLateLow", true, WindowDesc("IEFrame", "Seite").Size(800, 150), GivePane,
                  100, true},
        // One still without its pane once it has had the time a window takes
        // to be made is judged without it.
        ReadyCase{"NoPane", true, WindowDesc("IEFrame", "Seite"), Nothing, QuietTicks::kMadeMs - 1,
                  true}),
    [](const ::testing::TestParamInfo<ReadyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wendax
