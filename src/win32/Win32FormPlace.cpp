// The main window's place on the screen, in twips, and its show state: what
// the logic reads and sets, also while the window is minimized or hidden.
#include "win32/Win32Form.h"

#include "win32/Win32Dpi.h"

namespace wendax {
namespace {

// Where the monitor's work area starts on the screen: a window's placement
// is given relative to it.
POINT WorkAreaOffset(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return POINT{0, 0};
  return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

bool Win32Form::OuterRect(RECT* rect) const {
  if (!hwnd_) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
    // A minimized window's own rectangle is its icon's; its place on the
    // screen is where it comes back to, given in work-area coordinates.
    *rect = placement.rcNormalPosition;
    const POINT work = WorkAreaOffset(MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST));
    OffsetRect(rect, work.x, work.y);
    return true;
  }
  return GetWindowRect(hwnd_, rect) != FALSE;
}

double Win32Form::Left() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.left) : 0;
}

double Win32Form::Top() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.top) : 0;
}

double Win32Form::Width() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.right - r.left) : 0;
}

void Win32Form::Move(double left, double top) {
  if (!hwnd_) return;
  SetWindowPos(hwnd_, nullptr, ScreenTwipsToPx(left), ScreenTwipsToPx(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowState Win32Form::State() const {
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return hiddenState_;
  if (IsIconic(hwnd_)) return WindowState::Minimized;
  if (IsZoomed(hwnd_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Win32Form::SetState(WindowState state) {
  if (!hwnd_) return;
  if (!IsWindowVisible(hwnd_)) {
    // ShowWindow would bring it on screen: before the first showing, or hidden.
    hiddenState_ = state;
    // Minimized all the same, as other programs see it (a background start).
    if (state == WindowState::Minimized && !IsIconic(hwnd_)) {
      keepHidden_ = true;
      ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
      keepHidden_ = false;
    }
    return;
  }
  switch (state) {
    case WindowState::Minimized:
      ShowWindow(hwnd_, SW_MINIMIZE);
      break;
    case WindowState::Maximized:
      ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
      break;
    case WindowState::Normal:
      ShowWindow(hwnd_, SW_RESTORE);
      break;
  }
}

void Win32Form::Hide() {
  if (!hwnd_) return;
  if (!loaded_) {
    hiddenByLoad_ = true;
    return;
  }
  if (!IsWindowVisible(hwnd_)) return;
  hiddenState_ = State();
  ShowWindow(hwnd_, SW_HIDE);  // off the screen and the task bar
}

double Win32Form::ScreenWidth() const { return ScreenPxToTwips(GetSystemMetrics(SM_CXSCREEN)); }

double Win32Form::ScreenHeight() const { return ScreenPxToTwips(GetSystemMetrics(SM_CYSCREEN)); }

// SetWindowPos on a minimized window moves and sizes its icon, not the window
// it comes back as; that one is its placement.
bool Win32Form::SetNormalPlace(const POINT* topLeft, int width, int height) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(hwnd_, &placement)) return false;
  RECT& normal = placement.rcNormalPosition;
  if (topLeft) {
    const POINT work = WorkAreaOffset(MonitorFromPoint(*topLeft, MONITOR_DEFAULTTONEAREST));
    OffsetRect(&normal, topLeft->x - work.x - normal.left, topLeft->y - work.y - normal.top);
  }
  normal.right = normal.left + width;
  normal.bottom = normal.top + height;
  placement.flags &= ~WPF_SETMINPOSITION;
  // The show state stays: minimized, and off the screen when hidden.
  placement.showCmd = IsWindowVisible(hwnd_) ? SW_SHOWMINNOACTIVE : SW_HIDE;
  keepHidden_ = true;
  const bool set = SetWindowPlacement(hwnd_, &placement) != FALSE;
  keepHidden_ = false;
  return set;
}

}  // namespace wendax
