// The planning of automatic mode's ticks against the maximize pass on the
// simulated desktop: which tick walks, what a walk that ended early leaves,
// and what the watch of the windows a walk had to leave costs.
#include "app/QuietTicks.h"

#include <gtest/gtest.h>

#include <vector>

#include "CircularDesktop.h"
#include "BrowserWorld.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"
#include "watch/WatchCore.h"

namespace wendax {
namespace {

/// A browser-window object and the planning of its ticks, each tick as the
/// form makes it: the watch's notes taken once, the plan, the walk, what it met.
template <class Desktop = SimDesktop>
struct Planned : BrowserWorld<Desktop> {
  Planned() { quiet.SetUserActs(&this->desk); }
  TickPlan Plan() {
    std::vector<Hwnd> noted;
    const bool complete = watch.Take(&noted);
    return quiet.Plan(noted, complete);
  }
  /// A tick that walks, whatever its plan says.
  void Walk() {
    const TickPlan plan = Plan();
    CycleReport report;
    this->wendax.Maximize(false, plan.cycle, &report);
    quiet.Learn(report);
  }
  /// Whether a tick now would walk.
  bool HasWork() { return Plan().walk; }
  /// Whether the ticks may sleep after a tick that did not walk.
  bool CanSleep() { return quiet.Learn(CycleReport{}) == TimerPace::Paused; }
  /// A minimized browser window, watched since the walks (the first two, as
  /// windows made before the watch get a second walk) had to leave it.
  Hwnd WatchedMinimized() {
    const Hwnd h = this->desk.Add(WindowDesc("IEFrame", "zu").Iconic());
    Walk();
    Walk();
    return h;
  }
  WatchCore watch{this->desk};
  QuietTicks quiet{watch, this->desk, this->text, this->wendax};
};

// A walk cut short by the bound may have missed windows, so it leaves work
// for the next pass, however quiet the desktop is.
TEST(QuietTicksPlan, AWalkCutShortLeavesWork) {
  Planned<CircularDesktop> p;
  p.desk.Add(WindowDesc("IEFrame", "a"));
  for (int pass = 0; pass < 3; ++pass) {
    p.Walk();
    EXPECT_TRUE(p.HasWork()) << pass;
  }
  Planned<> q;
  q.desk.Add(WindowDesc("IEFrame", "a"));
  q.Walk();
  EXPECT_TRUE(q.HasWork());  // windows made before the watch started
  q.Walk();
  EXPECT_FALSE(q.HasWork());
  EXPECT_FALSE(q.CanSleep()) << "its program may still place the window just maximized";
  q.desk.Advance(QuietTicks::kPlacedAgainMs);
  EXPECT_FALSE(q.HasWork());
  EXPECT_TRUE(q.CanSleep());
}

// Windows that were there before the watch began are found by walks only:
// a walk that a vanishing window ended early must leave work for the next.
TEST(QuietTicksPlan, AWalkCutShortByAVanishingWindowLeavesWork) {
  Planned<> p;
  SimDesktop& desk = p.desk;
  const Hwnd first = desk.Add(WindowDesc("IEFrame", "weg 1"));
  const Hwnd second = desk.Add(WindowDesc("IEFrame", "weg 2"));
  const Hwnd below = desk.Add(WindowDesc("IEFrame", "darunter"));
  desk.OnCall([&](const SimCall& call) {
    if (call.name == "GetWindow" && call.a == win::kGwHwndNext &&
        (call.hwnd == first || call.hwnd == second))
      desk.Destroy(call.hwnd);
  });
  p.Walk();
  EXPECT_TRUE(p.HasWork());
  p.Walk();
  EXPECT_FALSE(desk.Window(below).maximized);
  EXPECT_TRUE(p.HasWork()) << "the second walk ended early too";
  EXPECT_FALSE(p.CanSleep());
  p.Walk();
  EXPECT_TRUE(desk.Window(below).maximized);
  EXPECT_FALSE(p.HasWork());
}

// A watched window's class cannot change while it lives: once watched, a
// minimized window costs one question per tick, whether it is still minimized.
TEST(QuietTicksPlan, AWatchedWindowsClassIsReadOnce) {
  Planned<> p;
  SimDesktop& desk = p.desk;
  const Hwnd folded = p.WatchedMinimized();
  desk.ClearCalls();
  for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(p.HasWork());
  EXPECT_EQ(desk.CallCount("GetClassNameA", folded), 0);
  EXPECT_EQ(desk.CallCount("GetWindowTextA", folded), 0);
  EXPECT_EQ(desk.CallCount("IsIconic", folded), 5);
  EXPECT_FALSE(p.CanSleep());

  // Restored, it is work; gone, it is forgotten.
  desk.Window(folded).minimized = false;
  EXPECT_TRUE(p.HasWork());
  desk.Window(folded).minimized = true;
  EXPECT_FALSE(p.HasWork());
  desk.Destroy(folded);
  EXPECT_FALSE(p.HasWork());
  EXPECT_TRUE(p.CanSleep());
}

// A new window that takes a watched window's handle is a window of its own:
// its class is read again (the watch notes windows of the browser classes
// only, so one of another class is read at the tick).
TEST(QuietTicksPlan, ANewWindowWithAWatchedHandleIsReadAgain) {
  Planned<> p;
  SimDesktop& desk = p.desk;
  const Hwnd folded = p.WatchedMinimized();
  ASSERT_FALSE(p.CanSleep());
  desk.Destroy(folded);
  desk.Add(WindowDesc("Notepad").Handle(folded));
  desk.DeliverReports();
  EXPECT_FALSE(p.HasWork());
  EXPECT_TRUE(p.CanSleep()) << "nothing is left to watch";
}

TEST(QuietTicksPlan, EachNotedWindowBringsTheNextTickForward) {
  Planned<> p;
  SimDesktop& desk = p.desk;
  int wakes = 0;
  p.quiet.SetWake([](void* count) { ++*static_cast<int*>(count); }, &wakes);
  p.Walk();  // the watch begins with the first walk
  desk.Add(WindowDesc("IEFrame", "neu"));
  desk.AddChild(desk.ZOrder().back(), WindowDesc("WorkerA"));  // a child is no new window
  EXPECT_EQ(wakes, 0) << "heard of only once the thread takes its messages";
  desk.DeliverReports();
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(p.HasWork());
}

}  // namespace
}  // namespace wendax
