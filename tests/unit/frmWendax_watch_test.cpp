// The creation watch serves automatic cycles only, and under a flood of
// windows it rests and comes back: on the simulated desktop, whose clock
// the rest runs on.
#include <vector>

#include "frmWendax_test.h"

namespace wendax {
namespace {

class WatchTest : public TicksTest {};

TEST_F(WatchTest, RunsOnlyWhileAutomaticCyclesRun) {
  EXPECT_FALSE(desk.Hooked());
  form.ClickButton();
  EXPECT_FALSE(desk.Hooked()) << "a pass of the button alone";
  form.ClickCheckBox();
  EXPECT_TRUE(desk.Hooked());
  form.ClickButton();
  EXPECT_TRUE(desk.Hooked()) << "the button in automatic mode";
  form.ClickCheckBox();
  EXPECT_FALSE(desk.Hooked());
  EXPECT_FALSE(TimerEnabled());

  // Back in automatic mode, windows made meanwhile are taken as before.
  const Hwnd made = AddBrowser();
  form.ClickCheckBox();
  EXPECT_TRUE(desk.Hooked());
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
  EXPECT_TRUE(desk.Hooked()) << "half the cap a second";
  for (int round = 0; round < WindowWatch::kFloodSeconds; ++round) {
    EXPECT_TRUE(desk.Hooked()) << "a burst of " << round + 1 << " seconds";
    for (int i = 0; i <= WindowWatch::kReportsMax; ++i)
      flood.push_back(desk.Add(WindowDesc("Tip")));
    form.RunFor(1000);
  }
  EXPECT_FALSE(desk.Hooked());
  for (Hwnd h : flood) desk.Destroy(h);
  const Hwnd during = AddBrowser();
  const int ticks = form.RunFor(2000);
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 3) << "no faster than the plain timer";
  EXPECT_TRUE(Maximized(during));
  form.RunFor(WindowWatch::kRestMs);
  EXPECT_TRUE(desk.Hooked());
  form.RunFor(3000);
  EXPECT_FALSE(TickWalks()) << "quiet again";
  const Hwnd after = AddBrowser();
  form.RunFor(500);
  EXPECT_TRUE(Maximized(after)) << "a note brings the tick forward again";
}

// Many frames below a hidden host: the takes of a second ask a bounded
// number of questions, however many there are; a frame put on the desktop is
// noted within a look's time; a host that goes takes its frames along.
TEST_F(WatchTest, ManyFramesBelowAParentCostABoundedLook) {
  const Hwnd host = desk.Add(WindowDesc("Host").Hidden());
  std::vector<Hwnd> frames;
  for (int i = 0; i < 3000; ++i) frames.push_back(desk.AddChild(host, WindowDesc("IEFrame")));
  form.ClickCheckBox();
  ASSERT_TRUE(desk.WatchesBelow());
  form.RunFor(5000);
  desk.ClearCalls();
  form.RunFor(1000);
  EXPECT_LE(desk.CallCount("WatchAsk"), 2 * (2 + WindowWatch::kPruneSlice));
  desk.SetParent(frames[1234], SimDesktop::kDesktop);
  form.RunFor(WindowWatch::kLookMs + 1100);
  EXPECT_TRUE(Maximized(frames[1234]));
  desk.Destroy(host);
  form.RunFor(2 * WindowWatch::kLookMs + 2000);
  EXPECT_FALSE(desk.WatchesBelow());
  EXPECT_EQ(form.NextTickIn(), -1) << "the ticks sleep";
}

}  // namespace
}  // namespace wendax
