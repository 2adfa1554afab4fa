// The window cursor: stands on one window handle, walks the top-level windows
// in Z-order or a chain of siblings, and answers questions about the window it
// stands on.
#pragma once
#include <string>

#include "platform/TextApi.h"
#include "platform/WindowManager.h"

namespace wendax {

class clsWindowList {
 public:
  /// Bound on the steps of any walk: a Z-order that other programs keep
  /// reordering (or one that runs in a circle) cannot hold a walk forever.
  static constexpr int kMaxWalkSteps = 65536;

  clsWindowList(WindowManager& wm, const TextApi& text) : wm_(wm), text_(text) {}

  // The cursor's fixed interface, in its order. The program itself never calls
  // Left, Top, Width, Module or DesktopWindow: they are kept for that interface.
  std::wstring Caption() const;  // at most 253 characters
  Hwnd Child() const;
  std::wstring Class() const;
  float Left();
  bool Minimized() const;
  void ShowMaximized();
  void ShowNormal();
  float Top();
  float Height();
  float Width();
  /// Module file name for a window of the own process; empty for any other.
  std::wstring Module() const;
  bool Visible() const;
  Hwnd hWnd() const { return m_hWnd; }
  void hWnd(Hwnd h) { m_hWnd = h; }
  Hwnd DesktopWindow() const;
  void FirstWindow();
  void NextWindow();

 private:
  void RefreshRect();

  WindowManager& wm_;
  const TextApi& text_;
  Hwnd m_hWnd = 0;
  Rect m_Rect;
  Hwnd m_RectHwnd = 0;
};

/// How long a pass or a search waits, at most, for other programs' threads.
constexpr unsigned kAnswerTimeoutMs = 250;
/// Waits until the thread of window h has handled the messages sent to it
/// before (WM_NULL), at most timeoutMs; false when it did not answer. The
/// own thread handles messages sent to it meanwhile.
bool WaitForAnswer(WindowManager& wm, Hwnd h, unsigned timeoutMs = kAnswerTimeoutMs);

}  // namespace wendax
