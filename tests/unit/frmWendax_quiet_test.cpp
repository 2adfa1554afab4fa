// Automatic mode on a desktop where nothing changes: the timer's ticks skip
// the walk, or pause when there is nothing to keep an eye on, and every change
// that gives a pass something to do brings the walk back.
#include <functional>

#include "frmWendax_test.h"

namespace wendax {
namespace {

using QuietTicksTest = TicksTest;

TEST_F(QuietTicksTest, NothingNewMeansNoWalkAndTheTimerRunsOn) {
  auto windows = AddBrowsers(2);
  desk.Add(WindowDesc("IEFrame", "zu").Iconic());
  GoQuiet();
  for (int i = 0; i < 3; ++i) {
    desk.ClearCalls();
    EXPECT_TRUE(form.Tick());  // the minimized window is looked at
    EXPECT_EQ(desk.CallCount("GetWindow"), 0);
  }
  EXPECT_FALSE(TimerPaused());
  EXPECT_EQ(MaximizedCount(windows), 2);
  EXPECT_TRUE(TimerEnabled());
  EXPECT_EQ(desk.CallCount("ShowWindowAsync"), 0);
  EXPECT_EQ(desk.CallCount("SendMessageTimeoutA"), 0);
}

TEST_F(QuietTicksTest, WithNothingToWatchTheTicksPauseUntilAWindowIsMade) {
  auto windows = AddBrowsers(2);
  GoQuiet();
  EXPECT_TRUE(TimerPaused());
  EXPECT_TRUE(TimerEnabled());  // still automatic mode
  EXPECT_FALSE(form.Tick());
  const Hwnd later = AddBrowser();
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(later));
  EXPECT_FALSE(TimerPaused()) << "its program may still place it normal";
  PastPlacing();
  EXPECT_TRUE(TimerPaused());
  // Clearing and ticking the box again starts the ticks afresh.
  form.ClickCheckBox();
  form.ClickCheckBox();
  EXPECT_FALSE(TimerPaused());
  EXPECT_TRUE(form.Tick());
}

// Each change is made on a quiet desktop; the next tick must take the window,
// and the tick after that is quiet again.
struct Change {
  const char* name;
  Hwnd (*before)(FormWorld&);          // a window there before the quiet, or 0
  Hwnd (*change)(FormWorld&, Hwnd h);  // the change; the window to be taken
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const Change kChanges[] = {
    {"NewBrowser", [](FormWorld&) { return Hwnd{0}; },
     [](FormWorld& w, Hwnd) { return w.AddBrowser(); }},
    {"NewExplorerNamedAsBrowser", [](FormWorld&) { return Hwnd{0}; },
     [](FormWorld& w, Hwnd) {
       return w.desk.Add(WindowDesc("CabinetWClass", "Suche - Microsoft Internet Explorer"));
     }},
    {"MinimizedBrowserRestored",
     [](FormWorld& w) { return w.desk.Add(WindowDesc("IEFrame", "zu").Iconic()); },
     [](FormWorld& w, Hwnd h) {
       w.desk.Window(h).minimized = false;
       return h;
     }},
    {"ExplorerRenamedToTheBrowser",
     [](FormWorld& w) { return w.desk.Add(WindowDesc("CabinetWClass", "C:\\")); },
     [](FormWorld& w, Hwnd h) {
       w.desk.Window(h).caption = "Startseite - Microsoft Internet Explorer";
       return h;
     }},
    {"HandleOfAWatchedWindowGivenToANewBrowser",
     [](FormWorld& w) { return w.desk.Add(WindowDesc("IEFrame", "zu").Iconic()); },
     [](FormWorld& w, Hwnd h) {
       w.desk.Destroy(h);
       return w.desk.Add(WindowDesc("IEFrame", "neu").Handle(h));
     }},
};

class QuietTicksChange : public QuietTicksTest, public ::testing::WithParamInterface<Change> {};

TEST_P(QuietTicksChange, NextTickTakesTheWindow) {
  const Hwnd before = GetParam().before(*this);
  GoQuiet();
  if (before != 0) {
    EXPECT_FALSE(Maximized(before));
  }
  const Hwnd h = GetParam().change(*this, before);
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(h));
  EXPECT_FALSE(TickWalks());
}

INSTANTIATE_TEST_SUITE_P(Quiet, QuietTicksChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(QuietTicksTest, OtherNewWindowsAndABrowserGoneAgainMakeNoWalk) {
  GoQuiet();
  desk.Add(WindowDesc("Shell_TrayWnd"));
  desk.Add(WindowDesc("Notepad", "Internet Explorer"));
  desk.Destroy(AddBrowser());
  const Hwnd folder = desk.Add(WindowDesc("CabinetWClass", "C:\\"));
  EXPECT_FALSE(TickWalks());
  // The new Explorer window is watched all the same.
  desk.Window(folder).caption = "Internet Explorer";
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(folder));
}

// A walk that ends early, below a window that vanished under it, leaves the
// new windows it did not reach to the next tick.
TEST_F(QuietTicksTest, NewWindowsAWalkDidNotReachAreTakenAtTheNextTick) {
  GoQuiet();
  const Hwnd gone = desk.Add(WindowDesc("Shell_TrayWnd"));
  const Hwnd below = AddBrowser();
  // The window goes while the cursor stands on it.
  desk.OnCall([&](const SimCall& call) {
    if (call.name == "GetWindow" && call.hwnd == gone && call.a == win::kGwHwndNext)
      desk.Destroy(gone);
  });
  EXPECT_TRUE(TickWalks());
  EXPECT_FALSE(desk.Exists(gone));
  EXPECT_FALSE(Maximized(below));
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(below));
}

// The real watch learns of windows while the pass waits for an answer too
// (before it pushes a window to the bottom); those wake nothing, so the ticks
// must not pause with them untaken.
TEST_F(QuietTicksTest, AWindowNotedWhileThePassWaitsForAnAnswerKeepsTheTicksGoing) {
  form.ClickMenu(Ctl::oBottom);
  AddBrowsers(1);
  GoQuiet();
  Hwnd late = 0;
  desk.OnCall([&](const SimCall& call) {
    if (late != 0 || call.name != "SendMessageTimeoutA") return;
    late = AddBrowser();  // made above the cursor: this walk will not meet it
    desk.SetWindowPos(late, win::kHwndTop, 0, 0, 0, 0,
                      win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate);
  });
  const Hwnd first = AddBrowser();
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(first));
  ASSERT_NE(late, 0);
  EXPECT_FALSE(Maximized(late));
  EXPECT_FALSE(TimerPaused());
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(late));
}

// Taken at once, without waiting: nothing is left to watch, and the window
// is maximized when its thread runs again, without another walk.
TEST_F(QuietTicksTest, AHungBrowserIsTakenAtOnceAndMaximizedWhenItRuns) {
  const Hwnd hung = desk.Add(WindowDesc("IEFrame", "steht").Hung());
  form.ClickCheckBox();
  EXPECT_FALSE(Maximized(hung));
  EXPECT_EQ(desk.CallCount("ShowWindowAsync", hung), 1);
  for (int i = 0; i < 3 && TickWalks(); ++i) {
  }
  EXPECT_FALSE(TickWalks());
  EXPECT_EQ(desk.BlockingCalls(), 0);
  desk.Window(hung).hung = false;
  desk.Settle();
  EXPECT_TRUE(Maximized(hung));
}

TEST_F(QuietTicksTest, WithPushToBottomEachTickTakesOneUntilNoneIsLeft) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  form.ClickCheckBox();
  EXPECT_EQ(MaximizedCount(windows), 1);
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(MaximizedCount(windows), 3);
  EXPECT_TRUE(TickWalks());  // finds no more
  EXPECT_FALSE(TickWalks());
}

TEST_F(QuietTicksTest, EveryTickWalksWhenTheWatchIsMissingOrOverflowed) {
  desk.SetWatchAvailable(false);
  form.ClickCheckBox();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(TickWalks());

  FormWorld other;
  other.form.Load();
  other.form.ClickCheckBox();
  other.form.Tick();
  ASSERT_TRUE(other.TimerPaused());
  for (int i = 0; i <= WindowWatch::kReportsMax; ++i) other.desk.Add(WindowDesc("Notepad"));
  other.desk.ClearCalls();
  ASSERT_TRUE(other.form.Tick());
  EXPECT_GT(other.desk.CallCount("GetWindow"), 0);
}

TEST_F(QuietTicksTest, TheButtonAlwaysWalks) {
  AddBrowsers(1);
  GoQuiet();
  desk.ClearCalls();
  form.ClickButton();
  EXPECT_GT(desk.CallCount("GetWindow"), 0);
}

// A window noted while the ticks run (a minimized browser is watched) is
// judged at the next tick, which the note brings forward.
TEST_F(QuietTicksTest, ANewWindowBringsTheTickForwardWhileTheTicksRun) {
  desk.Add(WindowDesc("IEFrame", "zu").Iconic());
  GoQuiet();
  ASSERT_FALSE(TimerPaused());
  form.RunFor(400);  // well into the second
  ASSERT_GT(form.NextTickIn(), 250);
  const Hwnd late = AddBrowser();
  EXPECT_GT(form.NextTickIn(), 250) << "heard of only once the thread takes its messages";
  desk.DeliverReports();
  EXPECT_EQ(form.NextTickIn(), 250);
  EXPECT_TRUE(TickWalks());
  EXPECT_TRUE(Maximized(late));
}

// The note only brings the tick forward: nothing judges the window while it
// is being made. By the tick it has grown to its height and content pane.
TEST_F(QuietTicksTest, AHalfMadeWindowIsNotJudged) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowsers(1);
  GoQuiet();
  desk.ClearCalls();
  const Hwnd growing = desk.Add(WindowDesc("IEFrame", "Seite").Size(800, 100));
  EXPECT_EQ(desk.CallCount("GetWindowRect"), 0);
  EXPECT_EQ(desk.CallCount("PostMessageA"), 0);
  desk.Window(growing).rect.bottom = desk.Window(growing).rect.top + 500;
  desk.AddChild(growing, WindowDesc("WorkerA"));
  EXPECT_TRUE(TickWalks());
  EXPECT_EQ(desk.CallCount("PostMessageA", growing, win::kWmClose), 0);
  EXPECT_TRUE(Maximized(growing));
}

// Each tick takes the watch's notes once, whether it walks or not, and
// whatever its walks wait for: the advert closer's events, the push to the
// bottom, a button pass run meanwhile.
TEST_F(QuietTicksTest, EachTickTakesTheNotesOnce) {
  form.ClickMenu(Ctl::oKiller);
  form.ClickMenu(Ctl::oBottom);
  AddBrowsers(1);
  GoQuiet();
  desk.Add(WindowDesc("IEFrame", "zu").Iconic());  // watched: the ticks keep coming
  ASSERT_TRUE(form.Tick());
  ASSERT_FALSE(TimerPaused());
  Hwnd advert = 0;
  const struct {
    const char* name;
    std::function<void()> change;
    bool walks;
  } ticks[] = {
      {"nothing new", [] {}, false},
      {"a new window", [&] { AddBrowser(); }, true},
      {"an advert, a window, and a click meanwhile",
       [&] {
         advert = desk.Add(WindowDesc("IEFrame", "Werbung"));
         AddBrowser();
         form.Queue([&] { form.ClickButton(); });
       },
       true},
  };
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.name);
    t.change();
    const int takes = watch.takes;
    EXPECT_EQ(TickWalks(), t.walks);
    EXPECT_EQ(watch.takes - takes, 1);
  }
  EXPECT_EQ(desk.CallCount("PostMessageA", advert, win::kWmClose), 1);
  EXPECT_GT(desk.CallCount("SetWindowPos"), 0) << "a push to the bottom";
}

}  // namespace
}  // namespace wendax
