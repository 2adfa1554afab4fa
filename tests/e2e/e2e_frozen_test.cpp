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

  /// Clicks the button from another thread and returns how long the click
  /// took; meanwhile this thread checks every 50 ms that Wendax answers at
  /// once. `silent` counts the checks it did not answer within 500 ms.
  ULONGLONG ClickWatched(int* silent) {
    std::atomic<bool> done{false};
    ULONGLONG took = 0;
    HWND button = probe::Button(wendax);
    std::thread clicker([&] {
      const ULONGLONG start = GetTickCount64();
      probe::Click(button);
      took = GetTickCount64() - start;
      done = true;
    });
    *silent = 0;
    const ULONGLONG until = GetTickCount64() + 1500;
    while (!done || GetTickCount64() < until) {
      DWORD_PTR ignored = 0;
      if (!SendMessageTimeoutW(wendax, WM_NULL, 0, 0, SMTO_NORMAL, 500, &ignored)) ++*silent;
      Sleep(50);
      if (GetTickCount64() > until + 15000) break;
    }
    clicker.join();
    return took;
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
  ASSERT_EQ(Browser("hangafter " + std::to_string(HandleToLong(w)) + " 3000"), "ok");
  ASSERT_TRUE(StartWithOption());
  int silent = 0;
  const ULONGLONG took = ClickWatched(&silent);
  EXPECT_LT(took, 1000u) << "the click waited on the hung window";
  EXPECT_EQ(silent, 0) << "Wendax stopped answering";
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
  for (HWND h : hung) ASSERT_EQ(Browser("hang " + std::to_string(HandleToLong(h)) + " 3000"), "ok");
  int silent = 0;
  const ULONGLONG took = ClickWatched(&silent);
  EXPECT_LT(took, 1000u);
  EXPECT_EQ(silent, 0);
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

// The second click is handled while the first may still wait on the window:
// the window is maximized once. It gives itself its normal size back as
// soon as it is maximized, as a quick user would, and that restore sticks.
TEST_P(NeverFrozen, TwoClicksCloseTogetherMaximizeOnce) {
  HWND w = Open("class=IEFrame caption=\"Zweimal\" x=20 y=40 w=500 h=400 unzoom=1");
  ASSERT_EQ(Browser("slow " + std::to_string(HandleToLong(w)) + " 60"), "ok");
  ASSERT_TRUE(StartWithOption());
  HWND button = probe::Button(wendax);
  std::thread first([&] { probe::Click(button); });
  Sleep(20);
  std::thread second([&] { probe::Click(button); });
  first.join();
  second.join();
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
