// The creation watch serves automatic cycles only, and under a flood of
// windows it rests and comes back: on the simulated desktop, whose clock
// the rest runs on.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frmWendax_test.h"

namespace wendax {
namespace {

class WatchTest : public TicksTest {
 protected:
  /// Reports beyond the cap in each of kFloodSeconds seconds: the watch rests.
  void Flood(std::vector<Hwnd>* flood) {
    for (int round = 0; round < WindowWatch::kFloodSeconds; ++round) {
      for (int i = 0; i <= WindowWatch::kReportsMax; ++i)
        flood->push_back(desk.Add(WindowDesc("Tip")));
      form.RunFor(1000);
    }
  }
  /// Runs the ticks until the watch is hooked again; false when it is not
  /// within the rest and a second.
  bool UntilHooked() {
    for (unsigned spent = 0; spent < WindowWatch::kRestMs + 1000 && !watch.Hooked(); spent += 50)
      form.RunFor(50);
    return watch.Hooked();
  }
};

TEST_F(WatchTest, RunsOnlyWhileAutomaticCyclesRun) {
  EXPECT_FALSE(watch.Hooked());
  form.ClickButton();
  EXPECT_FALSE(watch.Hooked()) << "a pass of the button alone";
  form.ClickCheckBox();
  EXPECT_TRUE(watch.Hooked());
  form.ClickButton();
  EXPECT_TRUE(watch.Hooked()) << "the button in automatic mode";
  form.ClickCheckBox();
  EXPECT_FALSE(watch.Hooked());
  EXPECT_FALSE(TimerEnabled());

  // Back in automatic mode, windows made meanwhile are taken as before.
  const Hwnd made = AddBrowser();
  form.ClickCheckBox();
  EXPECT_TRUE(watch.Hooked());
  EXPECT_TRUE(Maximized(made));
  const Hwnd late = AddBrowser();
  form.RunFor(1500);
  EXPECT_TRUE(Maximized(late));
}

// A browser window made in manual mode is no reason for a tick: nothing is
// noted, and no timer runs.
TEST_F(WatchTest, ManualModeHearsNothing) {
  form.ClickCheckBox();
  form.ClickCheckBox();
  AddBrowsers(3);
  desk.DeliverReports();
  EXPECT_EQ(form.NextTickIn(), -1);
  EXPECT_EQ(form.RunFor(5000), 0);
}

// Reports beyond the cap in each of a few seconds in a row: the watch
// unhooks, the ticks come at the plain timer's pace and take what comes
// meanwhile; after the rest it listens again, and the ticks go quiet once the
// flood has ended. Fewer in each second, or a burst, are no flood.
TEST_F(WatchTest, AFloodRestsTheWatchAndItComesBack) {
  GoQuiet();
  std::vector<Hwnd> flood;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < WindowWatch::kReportsMax / 2; ++i)
      flood.push_back(desk.Add(WindowDesc("Tip")));
    form.RunFor(1000);
  }
  EXPECT_TRUE(watch.Hooked()) << "half the cap a second";
  for (int round = 0; round < WindowWatch::kFloodSeconds; ++round) {
    EXPECT_TRUE(watch.Hooked()) << "a burst of " << round + 1 << " seconds";
    for (int i = 0; i <= WindowWatch::kReportsMax; ++i)
      flood.push_back(desk.Add(WindowDesc("Tip")));
    form.RunFor(1000);
  }
  EXPECT_FALSE(watch.Hooked());
  for (Hwnd h : flood) desk.Destroy(h);
  const Hwnd during = AddBrowser();
  const int ticks = form.RunFor(2000);
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 3) << "no faster than the plain timer";
  EXPECT_TRUE(Maximized(during));
  form.RunFor(WindowWatch::kRestMs);
  EXPECT_TRUE(watch.Hooked());
  form.RunFor(3000);
  EXPECT_FALSE(TickWalks()) << "quiet again";
  const Hwnd after = AddBrowser();
  form.RunFor(500);
  EXPECT_TRUE(Maximized(after)) << "a note brings the tick forward again";
}

// A flood that goes on past the rest rests the watch again within its first
// second: the count of flooded seconds does not start from nothing.
TEST_F(WatchTest, AFloodStillOnAfterTheRestRestsItAgainWithinASecond) {
  GoQuiet();
  std::vector<Hwnd> flood;
  Flood(&flood);
  ASSERT_FALSE(watch.Hooked());
  ASSERT_TRUE(UntilHooked());
  for (int i = 0; i <= WindowWatch::kReportsMax; ++i) desk.Add(WindowDesc("Tip"));
  form.RunFor(900);
  EXPECT_FALSE(watch.Hooked()) << "still hooked in the flood's first second after the rest";
}

/// Where in a rest's end a browser window is made.
enum class RestPhase {
  AsTheTakeHooksAgain,           // after the rest's last look, just before the hooks
  AfterTheHookOnAThreadThatRan,  // whose reports the platform withholds a while
  AfterTheHookOnANewThread,
  BurstAfterTheHookOnAThreadThatRan,  // hundreds, all withheld
  WithheldLongerThanTheSettle,        // unreported windows late in the settle and after it
};

struct RestEndCase {
  const char* name;
  RestPhase phase;
};

void PrintTo(const RestEndCase& c, std::ostream* os) { *os << c.name; }

class WatchRestEnd : public WatchTest, public ::testing::WithParamInterface<RestEndCase> {
 protected:
  Hwnd AddOnNewThread(const char* cls) {
    WindowDesc w(cls, "Startseite - Microsoft Internet Explorer");
    w.tid = ++lastThread_;
    return desk.Add(w);
  }
  std::uint32_t lastThread_ = 100;
};

// A browser window made at any moment of a rest's end is maximized within
// about a second, as the plain timer would; once reports flow again the ticks
// sleep.
TEST_P(WatchRestEnd, AWindowMadeAsTheRestEndsIsTaken) {
  const RestEndCase& c = GetParam();
  desk.SetStaleAfterRehook(
      c.phase == RestPhase::WithheldLongerThanTheSettle ? 2 * WindowWatch::kSettleMs : 3000);
  GoQuiet();
  std::vector<Hwnd> flood;
  Flood(&flood);
  ASSERT_FALSE(watch.Hooked());
  for (Hwnd h : flood) desk.Destroy(h);
  form.RunFor(WindowWatch::kRestMs - 3000);
  std::vector<Hwnd> windows;
  if (c.phase == RestPhase::AsTheTakeHooksAgain) {
    desk.OnCall([&](const SimCall& call) {
      if (call.name == "WatchHook" && windows.empty()) windows.push_back(AddBrowser());
    });
    ASSERT_TRUE(UntilHooked());
    desk.OnCall(nullptr);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(Maximized(windows[0])) << "by the tick that hooks again";
  } else if (c.phase == RestPhase::WithheldLongerThanTheSettle) {
    // The report of another thread's window comes, then a window the
    // platform withholds: the watch looks on for a settle from then on.
    ASSERT_TRUE(UntilHooked());
    form.RunFor(200);
    AddOnNewThread("Tip");
    form.RunFor(3800);
    windows.push_back(AddBrowser());
    form.RunFor(1500);
    form.RunFor(WindowWatch::kSettleMs - 4000);
    windows.push_back(AddBrowser());
    form.RunFor(1500);
  } else if (c.phase == RestPhase::BurstAfterTheHookOnAThreadThatRan) {
    ASSERT_TRUE(UntilHooked());
    form.RunFor(200);
    for (int i = 0; i < 300; ++i) windows.push_back(AddBrowser());
    form.RunFor(2500);
  } else {
    ASSERT_TRUE(UntilHooked());
    form.RunFor(200);
    windows.push_back(c.phase == RestPhase::AfterTheHookOnANewThread ? AddOnNewThread("IEFrame")
                                                                     : AddBrowser());
    form.RunFor(1500);
  }
  EXPECT_EQ(MaximizedCount(windows), static_cast<int>(windows.size()));
  AddOnNewThread("Tip");
  form.RunFor(WindowWatch::kSettleMs + 1000);
  EXPECT_TRUE(TimerPaused()) << "still looking after reports came again";
}

const RestEndCase kRestEnds[] = {
    {"AsTheTakeHooksAgain", RestPhase::AsTheTakeHooksAgain},
    {"AfterTheHookOnAThreadThatRan", RestPhase::AfterTheHookOnAThreadThatRan},
    {"AfterTheHookOnANewThread", RestPhase::AfterTheHookOnANewThread},
    {"BurstAfterTheHookOnAThreadThatRan", RestPhase::BurstAfterTheHookOnAThreadThatRan},
    {"WithheldLongerThanTheSettle", RestPhase::WithheldLongerThanTheSettle},
};

INSTANTIATE_TEST_SUITE_P(Phases, WatchRestEnd, ::testing::ValuesIn(kRestEnds),
                         [](const ::testing::TestParamInfo<RestEndCase>& info) {
                           return std::string(info.param.name);
                         });

/// Another program making and destroying windows at a steady pace while a
/// browser window is opened at some moment of it or after it.
struct ChurnCase {
  int perSecond;      // windows made a second
  int reports;        // reports each makes: 2 where it is also shown
  unsigned churnMs;   // how long the churn goes on
  unsigned openAtMs;  // when the browser window is made, from the churn's start
  bool newThread;     // on a thread that never made a window before
};

void PrintTo(const ChurnCase& c, std::ostream* os) {
  *os << c.perSecond << "/s x" << c.reports << " for " << c.churnMs << " ms, open at " << c.openAtMs
      << (c.newThread ? " new" : " old");
}

class WatchChurn : public WatchTest, public ::testing::WithParamInterface<ChurnCase> {};

// Whatever the churn's pace and length, a browser window made during it, as
// a rest begins or ends or in the settle after it, is maximized within the
// plain timer's bound.
TEST_P(WatchChurn, ABrowserWindowIsMaximizedWithinASecondOrSo) {
  const ChurnCase& c = GetParam();
  desk.SetStaleAfterRehook(3000);
  desk.SetReportsShows(c.reports == 2);
  GoQuiet();
  constexpr unsigned kStepMs = 10;
  constexpr unsigned kBoundMs = 1500;
  std::vector<Hwnd> live;
  Hwnd browser = 0;
  unsigned openedAt = 0;
  std::uint64_t made = 0;
  for (unsigned t = 0; t < c.openAtMs + kBoundMs + kStepMs; t += kStepMs) {
    for (Hwnd h : live) desk.Destroy(h);
    live.clear();
    if (t < c.churnMs) {
      const std::uint64_t due = static_cast<std::uint64_t>(c.perSecond) * (t + kStepMs) / 1000;
      for (; made < due; ++made) {
        WindowDesc w("Tip");
        w.tid = 7;
        if (c.reports == 2) w.visible = false;
        const Hwnd h = desk.Add(w);
        if (c.reports == 2) desk.ProgramShows(h);
        live.push_back(h);
      }
    }
    if (!browser && t >= c.openAtMs) {
      WindowDesc w("IEFrame", "Startseite - Microsoft Internet Explorer");
      if (c.newThread) w.tid = 4242;
      browser = desk.Add(w);
      openedAt = t;
    }
    form.RunFor(kStepMs);
    if (browser && Maximized(browser)) break;
  }
  ASSERT_NE(browser, 0);
  EXPECT_TRUE(Maximized(browser)) << "normal " << kBoundMs << " ms after it was made at "
                                  << openedAt << " ms; hooked " << watch.Hooked();
}

std::vector<ChurnCase> ChurnCases() {
  std::vector<ChurnCase> cases;
  for (int perSecond : {200, 260, 300, 400, 520, 650, 800, 1000})
    for (int reports : {1, 2})
      for (unsigned churnMs : {2000u, 3000u, 4000u, 5000u, 6000u})
        for (unsigned openAt = 0; openAt <= 16000; openAt += 400)
          for (bool newThread : {false, true})
            cases.push_back({perSecond, reports, churnMs, openAt, newThread});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paces, WatchChurn, ::testing::ValuesIn(ChurnCases()),
                         [](const ::testing::TestParamInfo<ChurnCase>& info) {
                           const ChurnCase& c = info.param;
                           return "At" + std::to_string(c.perSecond) + "x" +
                                  std::to_string(c.reports) + "For" + std::to_string(c.churnMs) +
                                  "Open" + std::to_string(c.openAtMs) +
                                  (c.newThread ? "New" : "Old");
                         });

/// How the report that makes a flood arrives.
struct FloodEndCase {
  int reports;           // each window makes: 2 where it is also shown
  bool afterQuiet;       // alone, after the ticks had gone quiet, or in a lump
  std::uint32_t openAt;  // the browser window, from that report on
};

void PrintTo(const FloodEndCase& c, std::ostream* os) {
  *os << "x" << c.reports << (c.afterQuiet ? " after quiet" : " in a lump") << " open at "
      << c.openAt;
}

class WatchFloodStart : public WatchTest, public ::testing::WithParamInterface<FloodEndCase> {
 protected:
  void Churn(int windows, int reports) {
    for (int i = 0; i < windows; ++i) {
      const Hwnd h = desk.Add(reports == 2 ? WindowDesc("Tip").Hidden() : WindowDesc("Tip"));
      if (reports == 2) desk.ProgramShows(h);
      desk.Destroy(h);
    }
  }
};

// Whether the report that makes a flood comes in a lump or alone after the
// ticks went quiet, the ticks run through the rest, and a browser window made
// in it or after it is maximized within the plain timer's bound.
TEST_P(WatchFloodStart, TheTicksRunThroughTheRest) {
  const FloodEndCase& c = GetParam();
  desk.SetReportsShows(c.reports == 2);
  desk.SetStaleAfterRehook(3000);
  GoQuiet();
  const int cap = WindowWatch::kReportsMax / c.reports;  // windows whose reports fill a second
  Churn(cap + 1, c.reports);
  form.RunFor(1000);
  if (c.afterQuiet) {
    Churn(cap, c.reports);
    form.RunFor(400);
    ASSERT_TRUE(TimerPaused());
    Churn(1, c.reports);
  } else {
    Churn(cap + 1, c.reports);
  }
  form.RunFor(10);
  ASSERT_FALSE(watch.Hooked()) << "no flood";
  form.RunFor(c.openAt);
  const Hwnd browser = AddBrowser();
  form.RunFor(1500);
  EXPECT_TRUE(Maximized(browser)) << "the timer " << (TimerPaused() ? "paused" : "running");
}

std::vector<FloodEndCase> FloodEndCases() {
  std::vector<FloodEndCase> cases;
  for (int reports : {1, 2})
    for (bool afterQuiet : {false, true})
      for (std::uint32_t openAt : {0u, 500u, WindowWatch::kRestMs - 500, WindowWatch::kRestMs + 500,
                                   WindowWatch::kRestMs + 4000})
        cases.push_back({reports, afterQuiet, openAt});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Reports, WatchFloodStart, ::testing::ValuesIn(FloodEndCases()),
                         [](const ::testing::TestParamInfo<FloodEndCase>& info) {
                           const FloodEndCase& c = info.param;
                           return "X" + std::to_string(c.reports) +
                                  (c.afterQuiet ? "AfterQuiet" : "InALump") + "Open" +
                                  std::to_string(c.openAt);
                         });

// Many frames below a hidden host: the takes of a second ask a bounded
// number of questions, however many there are; a frame put on the desktop is
// noted within a look's time; a host that goes takes its frames along.
TEST_F(WatchTest, ManyFramesBelowAParentCostABoundedLook) {
  const Hwnd host = desk.Add(WindowDesc("Host").Hidden());
  std::vector<Hwnd> frames;
  for (int i = 0; i < 3000; ++i) frames.push_back(desk.AddChild(host, WindowDesc("IEFrame")));
  form.ClickCheckBox();
  ASSERT_TRUE(watch.WatchesBelow());
  form.RunFor(5000);
  desk.ClearCalls();
  form.RunFor(1000);
  EXPECT_LE(desk.CallCount("WatchAsk"), 2 * (2 + WindowWatch::kPruneSlice));
  desk.SetParent(frames[1234], SimDesktop::kDesktop);
  form.RunFor(WindowWatch::kLookMs + 1100);
  EXPECT_TRUE(Maximized(frames[1234]));
  desk.Destroy(host);
  form.RunFor(2 * WindowWatch::kLookMs + 2000);
  EXPECT_FALSE(watch.WatchesBelow());
  PastPlacing();
  EXPECT_EQ(form.NextTickIn(), -1) << "the ticks sleep";
}

}  // namespace
}  // namespace wendax
