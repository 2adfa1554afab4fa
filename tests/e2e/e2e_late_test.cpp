// Browser windows that become browser windows to look at only after their
// creation, in automatic mode: one that a program first makes as a child and
// then puts on the desktop, one that its program shows only once it has
// finished loading, and one that gets its page pane or the browser's caption
// only a while after it was made. The creation watch heard of none of it.
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

struct Times {
  double toplevel = -1;  // ms after its creation; -1: not yet
  double shown = -1;     // by its own program
  double maximized = -1;
  double pane = -1;  // its late page pane
  double renamed = -1;
};

class LateWindows : public WendaxTest {
 protected:
  static std::string Handle(HWND h) { return std::to_string(HandleToLong(h)); }
  Times TimesOf(HWND h) {
    Times t;
    const std::string line = Browser("times " + Handle(h));
    if (std::sscanf(line.c_str(),
                    "toplevel=%lf shown=%lf maximized=%lf made=%*f pane=%lf renamed=%lf",
                    &t.toplevel, &t.shown, &t.maximized, &t.pane, &t.renamed) != 5)
      ADD_FAILURE() << "fakebrowser times: " << line;
    return t;
  }
  int MaximizedCount(HWND h) {
    const std::string line = Browser("count " + Handle(h));
    return line.rfind("maximized=", 0) == 0 ? std::atoi(line.c_str() + 10) : -1;
  }
  std::string State(HWND h) { return Browser("state " + Handle(h)); }
  /// Returns once Wendax has finished a pass over the whole desktop that
  /// began after the call: a new browser window is maximized by a pass, and
  /// a second one opened after that by a later pass, which the first one's
  /// pass has finished before.
  void AwaitWholePass() {
    for (int i = 0; i < 2; ++i) {
      HWND witness = Open("class=IEFrame caption=\"Zeuge " + std::to_string(i) +
                          "\" x=" + std::to_string(100 + 20 * i) + " y=80 w=400 h=300 worker=1");
      ASSERT_TRUE(witness);
      ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(witness); }, 5000))
          << "no pass took a new window: " << State(witness);
    }
  }
  /// With the advert option on: a first browser window, taken, as the advert
  /// closer acts only once a pass has taken one.
  void AdvertOptionOn() {
    SeedSetting(L"Killer", L"1");
    ASSERT_TRUE(StartWendaxTraced(L"auto"));
    HWND first = Open("class=IEFrame caption=\"Startseite\" x=20 y=40 w=500 h=400 worker=1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(first); }))
        << "the first window is never judged";
  }
  /// Past the start-up walks, for a wendax.exe started traced: the ticks
  /// have paused (nothing watched) or came twice (a minimized browser window
  /// watched).
  void PastStartUp(bool watched) {
    if (watched)
      ASSERT_TRUE(TicksCame(2)) << "a minimized browser window is kept an eye on";
    else
      ASSERT_TRUE(TicksPaused()) << "nothing is watched";
  }
  /// A minimized browser window that Wendax keeps an eye on: the ticks run.
  void KeepTicksRunning() {
    Open("class=IEFrame caption=\"Wartet\" x=20 y=40 w=500 h=400 state=min");
  }
};

// ---- a window that comes onto the desktop later

struct TopLevelCase {
  const char* name;
  const char* window;  // class and caption
  const char* parent;  // host: a hidden window of its program; message: HWND_MESSAGE;
                       // depth=N: below N-1 windows below that
  bool watched;        // ticks running (a minimized browser window watched), else paused
  bool madeBefore;     // made before Wendax started
  int movesItselfMs;   // -1: moved on command, past its early pass; else by its
                       // own program that long after its creation
};

void PrintTo(const TopLevelCase& c, std::ostream* os) { *os << c.name; }

class LateTopLevel : public LateWindows, public testing::WithParamInterface<TopLevelCase> {};

const char kFrame[] = "class=IEFrame caption=\"Aus dem Rahmen\"";
const char kCabinet[] = "class=CabinetWClass caption=\"Suche - Microsoft Internet Explorer\"";

// Wine reports the creation of a child, which is no browser window yet, and
// nothing when it is moved onto the desktop; Windows reports the move.
TEST_P(LateTopLevel, IsMaximizedSoonAfterItComesOntoTheDesktop) {
  const TopLevelCase& c = GetParam();
  if (c.watched) KeepTicksRunning();
  std::string open = std::string(c.window) + " x=60 y=40 w=500 h=400 parent=" + c.parent;
  if (c.movesItselfMs >= 0) open += " toplevel=" + std::to_string(c.movesItselfMs);
  HWND h = c.madeBefore ? Open(open) : nullptr;
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  // One made before, below its parent, is watched there from the start.
  ASSERT_NO_FATAL_FAILURE(PastStartUp(c.watched || c.madeBefore));
  if (!c.madeBefore) h = Open(open);
  ASSERT_TRUE(h);
  if (c.movesItselfMs < 0) {
    AwaitWholePass();  // past the early pass its creation brought
    ASSERT_FALSE(IsZoomed(h)) << "a child is no browser window yet";
    ASSERT_EQ(Browser("toplevel " + Handle(h)), "ok");
  } else {
    ASSERT_TRUE(probe::WaitUntil([&] { return TimesOf(h).toplevel >= 0; }));
  }
  ASSERT_EQ(GetAncestor(h, GA_PARENT), GetDesktopWindow());
  ASSERT_TRUE(IsWindowVisible(h));
  // The promise is 2 s; the deadline leaves room for a loaded machine.
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h); }, 5000)) << State(h);
  const Times t = TimesOf(h);
  if (t.maximized >= 0)
    std::printf("timing %s: on the desktop to maximized %.0f ms\n", c.name,
                t.maximized - t.toplevel);
  RecordProperty("toplevel_to_maximized_ms", static_cast<int>(t.maximized - t.toplevel));
  EXPECT_EQ(MaximizedCount(h), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Later, LateTopLevel,
    testing::Values(
        TopLevelCase{"FrameFromHostTicksPaused", kFrame, "host", false, false, -1},
        TopLevelCase{"FrameFromHostTicksRunning", kFrame, "host", true, false, -1},
        TopLevelCase{"FrameFromMessageParentTicksPaused", kFrame, "message", false, false, -1},
        TopLevelCase{"FrameFromMessageParentTicksRunning", kFrame, "message", true, false, -1},
        TopLevelCase{"CabinetFromHostTicksPaused", kCabinet, "host", false, false, -1},
        TopLevelCase{"CabinetFromMessageParentTicksRunning", kCabinet, "message", true, false, -1},
        // Made before the start: the watch did not see it made.
        TopLevelCase{"FrameFromHostMadeBeforeStart", kFrame, "host", false, true, -1},
        TopLevelCase{"CabinetFromMessageParentMadeBeforeStart", kCabinet, "message", true, true,
                     -1},
        // Below a child of its parent, or deeper.
        TopLevelCase{"FrameTwoLevelsBelowHostMadeBeforeStart", kFrame, "host depth=2", false, true,
                     -1},
        TopLevelCase{"CabinetThreeLevelsBelowMessageParentMadeBeforeStart", kCabinet,
                     "message depth=3", true, true, -1},
        TopLevelCase{"FrameThreeLevelsBelowHostTicksPaused", kFrame, "host depth=3", false, false,
                     -1},
        // Moved before the early pass its creation brought.
        TopLevelCase{"FrameFromMessageParentMovesItselfAt100ms", kFrame, "message", false, false,
                     100}),
    [](const testing::TestParamInfo<TopLevelCase>& info) { return std::string(info.param.name); });

// ---- a window that shows itself late

struct ShowCase {
  int delayMs;       // from its creation, made hidden, to its program's show
  const char* show;  // normal: SW_SHOWNORMAL; noactivate: SW_SHOWNOACTIVATE
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.delayMs << " ms, " << c.show; }

class LateShow : public LateWindows, public testing::WithParamInterface<ShowCase> {};

// Shown maximized while still hidden, the window would be given its normal
// size back by its own show, and a window once maximized is left alone.
TEST_P(LateShow, EndsMaximizedOnceAndStaysSo) {
  const ShowCase& c = GetParam();
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_NO_FATAL_FAILURE(PastStartUp(false));
  HWND h = Open(
      "class=IEFrame caption=\"L\xe4"
      "dt\" x=60 y=40 w=500 h=400 showafter=" +
      std::to_string(c.delayMs) + " show=" + c.show);
  ASSERT_TRUE(h);
  ASSERT_TRUE(probe::WaitUntil([&] { return TimesOf(h).shown >= 0; }, c.delayMs + 5000));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h); }, 5000)) << State(h);
  // It stays maximized through the passes after its show.
  AwaitWholePass();
  EXPECT_TRUE(probe::Zoomed(h)) << State(h);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(MaximizedCount(h), 1);
  const Times t = TimesOf(h);
  EXPECT_GE(t.maximized, t.shown) << "maximized while it was still hidden";
  if (t.maximized >= 0)
    std::printf("timing shown after %d ms (%s): shown to maximized %.0f ms\n", c.delayMs, c.show,
                t.maximized - t.shown);
  RecordProperty("shown_to_maximized_ms", static_cast<int>(t.maximized - t.shown));
}

INSTANTIATE_TEST_SUITE_P(Delays, LateShow,
                         testing::Values(ShowCase{0, "normal"}, ShowCase{100, "noactivate"},
                                         ShowCase{300, "normal"}, ShowCase{500, "noactivate"},
                                         ShowCase{1000, "normal"}, ShowCase{1500, "noactivate"}),
                         [](const testing::TestParamInfo<ShowCase>& info) {
                           return std::to_string(info.param.delayMs) + "ms_" + info.param.show;
                         });

// A window hidden for longer than 2 s falls under the rule for hidden windows:
// it is shown maximized. Its program's own show later gives it its normal size
// back; that show comes within its first seconds after the maximize, with no
// input from the user meanwhile, so Wendax maximizes it once more, and then
// leaves it alone.
TEST_F(LateWindows, AWindowHiddenForLongIsShownMaximizedAndMaximizedAgainAfterItsOwnShow) {
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_NO_FATAL_FAILURE(PastStartUp(false));
  HWND h = Open("class=IEFrame caption=\"Langsam\" x=60 y=40 w=500 h=400 showafter=3000");
  ASSERT_TRUE(h);
  ASSERT_TRUE(probe::WaitUntil([&] { return TimesOf(h).shown >= 0; }, 8000));
  EXPECT_TRUE(probe::WaitUntil([&] { return MaximizedCount(h) == 2 && probe::Zoomed(h); }, 5000))
      << State(h);
  AwaitWholePass();  // one that could maximize it a third time
  const Times t = TimesOf(h);
  std::printf("timing hidden for 3000 ms: created to maximized %.0f ms\n", t.maximized);
  RecordProperty("created_to_maximized_ms", static_cast<int>(t.maximized));
  EXPECT_GE(t.maximized, 1900) << "left alone while it may still show itself";
  EXPECT_LT(t.maximized, t.shown) << "shown maximized before its own show";
  EXPECT_EQ(MaximizedCount(h), 2);
  EXPECT_TRUE(probe::Zoomed(h)) << State(h);
  EXPECT_TRUE(IsWindowVisible(h));
}

// ---- a window complete only a while after its creation

struct CompleteCase {
  const char* name;
  const char* window;  // fake browser arguments
  bool advertOption;
  bool browser;  // ends maximized; else it stays as its program made it
};

void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.name; }

class LateComplete : public LateWindows, public testing::WithParamInterface<CompleteCase> {};

// Judged before its pane came, the window would be taken for an advert;
// judged by its first caption only, an Explorer window that the browser
// takes over would never be maximized.
TEST_P(LateComplete, EndsAsABrowserWindowOrAsItsProgramMadeIt) {
  const CompleteCase& c = GetParam();
  if (c.advertOption) {
    ASSERT_NO_FATAL_FAILURE(AdvertOptionOn());
  } else {
    ASSERT_TRUE(StartWendaxTraced(L"auto"));
  }
  ASSERT_NO_FATAL_FAILURE(PastStartUp(false));  // only the watch wakes the ticks
  HWND h = Open(std::string(c.window) + " x=60 y=40 w=500 h=400");
  ASSERT_TRUE(h);
  if (c.browser) {
    EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h); }, 15000)) << State(h);
  }
  AwaitWholePass();  // one that would have judged it again
  EXPECT_FALSE(ClosedByRequest(h)) << "taken for an advert";
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(probe::Zoomed(h), c.browser) << State(h);
  EXPECT_EQ(MaximizedCount(h), c.browser ? 1 : 0);
  const Times t = TimesOf(h);
  if (c.browser && t.maximized >= 0) {
    EXPECT_GE(t.maximized, t.shown) << "maximized while it was still hidden";
  }
}

const char kLateCaption[] =
    "class=CabinetWClass caption=\"Dokumente\" renameafter=300 "
    "retitle=\"Startseite - Microsoft Internet Explorer\"";

INSTANTIATE_TEST_SUITE_P(
    Late, LateComplete,
    testing::Values(
        CompleteCase{"ShownAtCreation", "class=IEFrame caption=\"Sofort\"", false, true},
        CompleteCase{"ShownAtCreationWithItsPaneAdvertOption",
                     "class=IEFrame caption=\"Sofort\" worker=1", true, true},
        CompleteCase{"ShownAt500ms", "class=IEFrame caption=\"Geladen\" showafter=500", false,
                     true},
        CompleteCase{"ShownAt500msWithItsPaneAdvertOption",
                     "class=IEFrame caption=\"Geladen\" showafter=500 worker=1", true, true},
        CompleteCase{"PaneAt100msAdvertOption", "class=IEFrame caption=\"Seite\" paneafter=100",
                     true, true},
        CompleteCase{"WorkerWPaneAt100msAdvertOption",
                     "class=IEFrame caption=\"Seite\" paneafter=100 pane=WorkerW", true, true},
        CompleteCase{"RenamedAt300ms", kLateCaption, false, true},
        CompleteCase{"RenamedAt300msWithItsPaneAdvertOption",
                     "class=CabinetWClass caption=\"Dokumente\" renameafter=300 worker=1 "
                     "retitle=\"Startseite - Microsoft Internet Explorer\"",
                     true, true},
        CompleteCase{"RenamedAt300msWhileHiddenShownAt500ms",
                     "class=CabinetWClass caption=\"Dokumente\" renameafter=300 showafter=500 "
                     "retitle=\"Startseite - Microsoft Internet Explorer\"",
                     false, true},
        CompleteCase{"ExplorerWindowNeverRenamed", "class=CabinetWClass caption=\"Dokumente\"",
                     false, false},
        CompleteCase{"ExplorerWindowNeverRenamedAdvertOption",
                     "class=CabinetWClass caption=\"Dokumente\"", true, false}),
    [](const testing::TestParamInfo<CompleteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
