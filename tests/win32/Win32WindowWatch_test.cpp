// The real creation watch over this process's own windows: a window of a
// class it watches for, made below another parent (a host window, or the
// message-only parent) before or after the watch began, is noted once it
// stands on the desktop, whether or not the platform reports the move; one of
// another class is not tracked. Windows of another process: the watch
// contract.
#include "watch/WatchCore.h"
#include "win32/Win32WindowWatch.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "WaitUntil.h"

namespace wendax {
namespace {

using testwait::WaitUntil;

Hwnd ToH(HWND h) { return static_cast<Hwnd>(HandleToLong(h)); }

const char* RegisteredFrame() {
  static const char* name = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "IEFrame";
    RegisterClassA(&wc);
    return "IEFrame";
  }();
  return name;
}

HWND MakeBelow(HWND parent, const char* cls) {
  return CreateWindowExA(0, cls, "", parent == HWND_MESSAGE ? 0 : WS_CHILD, 0, 0, 10, 10, parent,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

void PutOnDesktop(HWND h) {
  SetWindowLongPtrA(h, GWL_STYLE, WS_POPUP);
  SetParent(h, nullptr);
}

bool Holds(const std::vector<Hwnd>& windows, HWND h) {
  return std::find(windows.begin(), windows.end(), ToH(h)) != windows.end();
}

/// Handles the messages waiting now: the reports of what was made so far.
void TakeMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

/// Takes, answering this thread's messages between takes, until h is noted.
bool NotedSoon(WatchCore& watch, HWND h) {
  std::vector<Hwnd> noted;
  return WaitUntil(
      [&] {
        watch.Take(&noted);
        return Holds(noted, h);
      },
      3000);
}

struct Case {
  const char* name;
  bool messageOnly;
  bool beforeStart;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WatchBelow : public ::testing::TestWithParam<Case> {};

TEST_P(WatchBelow, AWindowPutOnTheDesktopIsNoted) {
  const Case& c = GetParam();
  HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(host);
  HWND parent = c.messageOnly ? HWND_MESSAGE : host;
  Win32WindowWatch platform;
  WatchCore watch{platform};
  HWND frame = c.beforeStart ? MakeBelow(parent, RegisteredFrame()) : nullptr;
  HWND other = MakeBelow(parent, "STATIC");
  ASSERT_TRUE(watch.Start({"ieframe", "CabinetWClass"}));
  if (!c.beforeStart) frame = MakeBelow(parent, RegisteredFrame());
  ASSERT_TRUE(frame && other);
  TakeMessages();  // the reports of the creation
  std::vector<Hwnd> noted;
  watch.Take(&noted);
  EXPECT_FALSE(Holds(noted, frame)) << "not on the desktop yet";
  EXPECT_TRUE(watch.WatchesBelow());

  PutOnDesktop(frame);
  ASSERT_EQ(GetAncestor(frame, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(NotedSoon(watch, frame));
  EXPECT_FALSE(watch.WatchesBelow()) << "a window of another class is not tracked";
  DestroyWindow(frame);
  DestroyWindow(other);
  DestroyWindow(host);
}

const Case kCases[] = {
    {"HostBeforeStart", false, true},
    {"HostAfterStart", false, false},
    {"MessageOnlyBeforeStart", true, true},
    {"MessageOnlyAfterStart", true, false},
};

INSTANTIATE_TEST_SUITE_P(Parents, WatchBelow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// A tracked window that is destroyed below its parent is let go.
TEST(WatchBelowGone, ADestroyedWindowIsLetGo) {
  Win32WindowWatch platform;
  WatchCore watch{platform};
  ASSERT_TRUE(watch.Start({"IEFrame"}));
  HWND frame = MakeBelow(HWND_MESSAGE, RegisteredFrame());
  ASSERT_TRUE(frame);
  TakeMessages();
  std::vector<Hwnd> noted;
  watch.Take(&noted);
  EXPECT_TRUE(watch.WatchesBelow());
  DestroyWindow(frame);
  EXPECT_TRUE(WaitUntil(
      [&] {
        watch.Take(&noted);
        return !watch.WatchesBelow();
      },
      3000));
  EXPECT_FALSE(Holds(noted, frame));
}

}  // namespace
}  // namespace wendax
