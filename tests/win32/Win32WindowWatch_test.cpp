// The real creation watch: whatever the platform reports, a window that comes
// onto the desktop from elsewhere is noted, by an event or by a sweep; and
// what it learns about re-parenting is true of this platform.
#include "platform/win32/Win32WindowWatch.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "WaitUntil.h"

namespace wendax {
namespace {

using testwait::Pump;

Hwnd ToH(HWND h) { return static_cast<Hwnd>(HandleToLong(h)); }

struct Made {
  explicit Made(HWND parent) {
    window = CreateWindowExA(0, "STATIC", "", parent == HWND_MESSAGE ? 0 : WS_CHILD, 0, 0, 10, 10,
                             parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~Made() {
    if (window) DestroyWindow(window);
    if (host) DestroyWindow(host);
  }
  HWND window = nullptr;
  HWND host = nullptr;
};

bool Holds(const std::vector<Hwnd>& windows, HWND h) {
  return std::find(windows.begin(), windows.end(), ToH(h)) != windows.end();
}

class WatchOnTheDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(WatchOnTheDesktop, AWindowPutOnTheDesktopIsNotedOrSwept) {
  const bool messageOnly = GetParam();
  HWND host = messageOnly ? HWND_MESSAGE
                          : CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 50, 50, nullptr,
                                            nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(host);
  Made made(host);
  if (!messageOnly) made.host = host;
  ASSERT_TRUE(made.window);

  Win32WindowWatch watch;
  ASSERT_TRUE(watch.Start());
  Pump(300);  // the probe's events, if any
  std::vector<Hwnd> noted;
  watch.Take(&noted);
  EXPECT_FALSE(Holds(noted, made.window)) << "not top-level yet";

  SetWindowLongPtrA(made.window, GWL_STYLE, WS_POPUP);
  SetParent(made.window, nullptr);
  ASSERT_EQ(GetAncestor(made.window, GA_PARENT), GetDesktopWindow());
  Pump(300);
  watch.Take(&noted);
  if (!Holds(noted, made.window)) {
    EXPECT_TRUE(watch.MissesWindows()) << "unreported, yet the watch trusts the events";
    watch.Sweep();
    watch.Take(&noted);
    EXPECT_TRUE(Holds(noted, made.window)) << "the sweep did not find it";
  }
  // A second sweep notes only what came since the first.
  watch.Sweep();
  watch.Take(&noted);
  EXPECT_FALSE(Holds(noted, made.window));
}

INSTANTIATE_TEST_SUITE_P(Parents, WatchOnTheDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FromMessageOnly" : "FromAHost");
                         });

// Wine 8 reports creations but no re-parenting: the watch must learn that
// from its probe and keep sweeping. (On Windows the probe is heard.)
TEST(WatchOnWine, TheProbeIsNotHeardAndTheWatchKeepsSweeping) {
  Win32WindowWatch watch;
  ASSERT_TRUE(watch.Start());
  EXPECT_TRUE(watch.MissesWindows());
  Pump(1200);
  watch.Sweep();
  EXPECT_TRUE(watch.MissesWindows());
  // Nothing of the probe is left on the desktop.
  char cls[16] = {};
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != GetCurrentProcessId()) continue;
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_NE(std::string(cls), "Static") << "a window of the probe is left";
  }
}

}  // namespace
}  // namespace wendax
