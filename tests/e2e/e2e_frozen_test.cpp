// Other programs that hang, answer slowly, vanish or squat on Wendax's names
// never freeze Wendax, never make it maximize a window twice, and never make
// it lose a window.
#include "e2e_fixture.h"

#include "SuspendProcess.h"

#include <atomic>
#include <thread>

namespace e2e {
namespace {

class NeverFrozen : public WendaxTest, public testing::WithParamInterface<bool> {
 protected:
  /// Push to bottom, the option under test.
  bool Bottom() const { return GetParam(); }
  HWND StartWithOption() {
    SeedSetting(L"Bottom", Bottom() ? L"1" : L"0");
    return StartWendax();
  }

  /// Clicks the button from another thread while `hung` hang (far longer
  /// than any test waits; one that hangs once asked may never be). Then,
  /// while they still hang, Wendax must have finished the click and must
  /// answer; `why` says what it did not do. Wakes the windows in the end.
  bool ClickWhileHung(const std::vector<HWND>& hung, std::string* why) {
    std::atomic<bool> done{false}, answered{false};
    HWND button = probe::Button(wendax);
    std::thread clicker([&] {
      answered = probe::Click(button);
      done = true;
    });
    *why = "";
    // The click itself gives up after its own bound.
    if (!probe::WaitUntil([&] { return done.load(); }, 60000) || !answered)
      *why = "the click waits for a hung window";
    const auto stillHung = [&] {
      for (HWND h : hung) {
        const std::string state = Browser("hung " + std::to_string(HandleToLong(h)));
        if (state.rfind("hung=1", 0) != 0 && state != "hung=0 hangs=0") return false;
      }
      return true;
    };
    if (why->empty() && !stillHung()) *why = "the click returned only once the windows ran again";
    DWORD_PTR ignored = 0;
    if (why->empty() && !SendMessageTimeoutW(wendax, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored))
      *why = "Wendax stopped answering";
    if (why->empty() && !stillHung()) *why = "Wendax answered only once the windows ran again";
    for (HWND h : hung) Browser("wake " + std::to_string(HandleToLong(h)));
    clicker.join();
    return why->empty();
  }

  int MaximizedCount(HWND h) {
    const std::string answer = Browser("count " + std::to_string(HandleToLong(h)));
    return answer.rfind("maximized=", 0) == 0 ? std::atoi(answer.c_str() + 10) : -1;
  }
};

std::string Name(const testing::TestParamInfo<bool>& info) {
  return info.param ? "PushToBottom" : "Plain";
}

// The window answers the pass's question and then hangs: nothing the pass
// does afterwards may wait for it.
TEST_P(NeverFrozen, AWindowThatHangsAfterAnsweringDoesNotHoldTheClick) {
  HWND w = Open("class=IEFrame caption=\"Haengt gleich\" x=20 y=40 w=500 h=400");
  ASSERT_EQ(Browser("hangafter " + std::to_string(HandleToLong(w)) + " 60000"), "ok");
  ASSERT_TRUE(StartWithOption());
  std::string why;
  EXPECT_TRUE(ClickWhileHung({w}, &why)) << why;
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(w); }, 10000))
      << probe::Describe(probe::Inspect(w));
}

// Windows hung for a moment only (Wine has not marked them hung yet): the
// pass waits for none of them, or once in all when it pushes one down.
TEST_P(NeverFrozen, ManyFreshlyHungWindowsCostOneShortWaitAtMost) {
  std::vector<HWND> hung;
  for (int i = 0; i < 12; ++i) {
    hung.push_back(Open("class=IEFrame caption=\"Steht " + std::to_string(i) +
                        "\" x=" + std::to_string(20 + 10 * i) + " y=40 w=500 h=400"));
  }
  ASSERT_TRUE(StartWithOption());
  for (HWND h : hung)
    ASSERT_EQ(Browser("hang " + std::to_string(HandleToLong(h)) + " 60000"), "ok");
  std::string why;
  EXPECT_TRUE(ClickWhileHung(hung, &why)) << why;
  // Once they run again, they carry out what the pass asked of them.
  const size_t expected = Bottom() ? 1 : hung.size();
  size_t zoomed = 0;
  probe::WaitUntil(
      [&] {
        zoomed = 0;
        for (HWND h : hung) zoomed += probe::Zoomed(h) ? 1 : 0;
        return zoomed == expected;
      },
      10000);
  EXPECT_EQ(zoomed, expected);
}

TEST_P(NeverFrozen, ASlowButLiveWindowIsMaximized) {
  HWND w = Open("class=IEFrame caption=\"Langsam\" x=20 y=40 w=500 h=400");
  ASSERT_EQ(Browser("slow " + std::to_string(HandleToLong(w)) + " 300"), "ok");
  ASSERT_TRUE(StartWithOption());
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(w); }))
      << probe::Describe(probe::Inspect(w));
  EXPECT_EQ(MaximizedCount(w), 1);
}

// A second click handled while the first pass waits on the window (only a
// push to the bottom waits: the window itself clicks, asked whether it runs,
// once it has carried out the maximize) leaves it alone: the window is
// maximized once. It gives itself its normal size back as soon as it is
// maximized, as a quick user would, and that restore sticks.
TEST_P(NeverFrozen, TwoClicksCloseTogetherMaximizeOnce) {
  HWND w = Open("class=IEFrame caption=\"Zweimal\" x=20 y=40 w=500 h=400 unzoom=1");
  ASSERT_TRUE(StartWithOption());
  HWND button = probe::Button(wendax);
  const std::string window = std::to_string(HandleToLong(w));
  if (Bottom()) {
    ASSERT_EQ(Browser("clickon " + window + " " + std::to_string(HandleToLong(button))), "ok");
  }
  ASSERT_TRUE(probe::Click(button));
  if (Bottom()) {
    EXPECT_TRUE(probe::WaitUntil([&] { return Browser("clicked " + window) == "clicked=1"; }));
  } else {
    ASSERT_TRUE(probe::Click(button));
  }
  ASSERT_TRUE(probe::Click(button));
  ASSERT_TRUE(probe::Settled(w));
  EXPECT_EQ(MaximizedCount(w), 1);
  EXPECT_FALSE(probe::Zoomed(w)) << "the restore sticks";
}

INSTANTIATE_TEST_SUITE_P(Both, NeverFrozen, testing::Bool(), Name);

using Hostile = WendaxTest;

TEST_F(Hostile, ASecondStartEndsSoonWhileTheFirstCopyIsStopped) {
  ASSERT_TRUE(StartWendax());
  SetProcessSuspended(WendaxProcess(0).pid(), true);
  const bool ended = RunCopyToEnd(L"", 2000);
  SetProcessSuspended(WendaxProcess(0).pid(), false);
  EXPECT_TRUE(ended) << "the second start waits on the stopped copy";
  EXPECT_TRUE(WendaxProcess(0).Running());
}

// A window above the browser that vanishes while the pass stands on it ends
// that walk early; the walk after it must still reach the browser.
TEST_F(Hostile, WindowsThatVanishUnderTheWalkDoNotHideTheBrowserBelow) {
  HWND below = Open("class=IEFrame caption=\"Darunter\" x=20 y=40 w=500 h=400");
  Open("class=IEFrame caption=\"Weg 1\" x=40 y=40 w=500 h=400 vanish=1");
  Open("class=IEFrame caption=\"Weg 2\" x=60 y=40 w=500 h=400 vanish=1");
  ASSERT_TRUE(StartWendax(L"auto"));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(below); }, 2000))
      << probe::Describe(probe::Inspect(below));
}

// Another program clicks the check box off while the pass that turned
// automatic mode on waits on its window (the push to the bottom asks whether
// it runs): the click is carried out after that pass, and automatic mode ends
// with its box.
TEST_F(Hostile, TheBoxClickedOffWhileThePassWaitsEndsAutomaticMode) {
  SeedSetting(L"Bottom", L"1");
  ASSERT_TRUE(StartWendaxTraced());
  HWND w = Open("class=IEFrame caption=\"Klickt\" x=20 y=40 w=500 h=400");
  HWND box = probe::CheckBox(wendax);
  const std::string window = std::to_string(HandleToLong(w));
  ASSERT_EQ(Browser("clickon " + window + " " + std::to_string(HandleToLong(box))), "ok");
  ASSERT_TRUE(probe::Click(box));
  ASSERT_TRUE(probe::WaitUntil([&] { return Browser("clicked " + window) == "clicked=1"; }));
  EXPECT_EQ(probe::CheckValue(box), 0);
  const probe::TimerTrace timer = probe::ReadTimerTrace(wendax);
  ASSERT_TRUE(timer.read);
  EXPECT_EQ(timer.period, 0u) << "the ticks run on with the box clear";
  EXPECT_TRUE(probe::Zoomed(w)) << probe::Describe(probe::Inspect(w));
}

// The name that keeps a second copy from running, held by another program
// as an object of another kind.
TEST_F(Hostile, ASquattedInstanceNameStillGivesOneCopy) {
  HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE,
                                 L"Local\\Wendax.Running.{6f3d2a8e-41c7-4b95-9e0a-c2d7b85f1e34}");
  ASSERT_TRUE(squatter);
  ASSERT_TRUE(StartWendax());
  EXPECT_TRUE(RunCopyToEnd()) << "the second copy runs beside the first";
  int copies = 0;
  for (HWND h : probe::TopLevelWindows()) copies += probe::ClassName(h) == L"WendaxMain";
  EXPECT_EQ(copies, 1);
  CloseHandle(squatter);
}

// Watched from outside from before the process starts: the window of a
// background start never shows, and ends minimized, hidden and topmost.
TEST_F(Hostile, ABackgroundStartIsMinimizedWithoutEverShowing) {
  std::atomic<bool> stop{false};
  std::atomic<int> seenVisible{0};
  std::atomic<int> looks{0};
  std::thread watcher([&] {
    while (!stop) {
      for (HWND h = FindWindowExW(nullptr, nullptr, L"WendaxMain", nullptr); h;
           h = FindWindowExW(nullptr, h, L"WendaxMain", nullptr)) {
        ++looks;
        if (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) ++seenVisible;
      }
    }
  });
  const bool started = StartWendax(L"ac") != nullptr;
  stop = true;
  watcher.join();
  ASSERT_TRUE(started);
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.iconic) << probe::Describe(w);
  EXPECT_FALSE(w.visible) << probe::Describe(w);
  EXPECT_TRUE(w.topmost) << probe::Describe(w);
  EXPECT_EQ(probe::CheckValue(probe::CheckBox(wendax)), 1);
  EXPECT_GT(looks, 0) << "the watcher never saw the window";
  EXPECT_EQ(seenVisible, 0) << "the window showed during the start";
}

}  // namespace
}  // namespace e2e
