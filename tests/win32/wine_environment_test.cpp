// The ground the Windows tests stand on: scripts/winerun must put every
// program into the tree's virtual desktop, where a window of another process
// keeps the show state and Z-order it was given. On a bare X display it does
// not, and the window-manager contract tests would fail for the wrong reason.
#include <windows.h>

#include <gtest/gtest.h>

#include "WaitUntil.h"

namespace {

using testwait::Rest;
using testwait::WaitUntil;

// Wine's notepad, a window of another process; terminated on every path.
class Notepad {
 public:
  Notepad() {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    char cmd[] = "notepad.exe";
    if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
      return;
    WaitUntil([this] { return (window_ = Find()) != nullptr; }, 15000, Rest);
  }
  ~Notepad() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 0);
    WaitForSingleObject(pi_.hProcess, 10000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  HWND Window() const { return window_; }

 private:
  HWND Find() const {
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      if (pid == pi_.dwProcessId && IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) return h;
    }
    return nullptr;
  }
  PROCESS_INFORMATION pi_ = {};
  HWND window_ = nullptr;
};

TEST(WineEnvironment, DesktopIsTheTreesVirtualDesktop) {
  // The Xvfb screen is 1280x1024; only the virtual desktop is 1024x768.
  RECT r = {};
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
  EXPECT_EQ(1024, r.right - r.left);
  EXPECT_EQ(768, r.bottom - r.top);
  EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
}

TEST(WineEnvironment, WindowOfAnotherProcessKeepsMaximizeAndBottomPlace) {
  Notepad other;
  const HWND h = other.Window();
  ASSERT_NE(nullptr, h) << "notepad.exe opened no window";

  ShowWindow(h, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(WaitUntil([h] { return IsZoomed(h) != FALSE; }, 15000, Rest));
  // Maximized to the virtual desktop, not to the X screen behind it.
  RECT r = {};
  GetWindowRect(h, &r);
  EXPECT_LE(r.right - r.left, 1024 + 2 * GetSystemMetrics(SM_CXFRAME) + 2);
  EXPECT_LE(r.bottom - r.top, 768 + 2 * GetSystemMetrics(SM_CYFRAME) + 2);
  SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([h] { return GetWindow(h, GW_HWNDNEXT) == nullptr; }, 15000, Rest));

  // Without a virtual desktop the window falls back to normal size and to the
  // top once its own thread has read the X server's answer to the change: by
  // the time that thread has answered two messages more.
  for (int i = 0; i < 2; ++i) {
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &ignored));
  }
  EXPECT_TRUE(IsZoomed(h)) << "lost its maximize";
  EXPECT_EQ(nullptr, GetWindow(h, GW_HWNDNEXT)) << "left the bottom";
}

}  // namespace
