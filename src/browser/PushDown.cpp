#include "browser/PushDown.h"

#include <algorithm>

#include "browser/clsWindowList.h"

namespace wendax {

namespace {

// How long a window pushed to the bottom may take to come back up.
constexpr unsigned kSettleMs = 20;

bool AtBottom(WindowManager& wm, const TextApi& text, Hwnd h) {
  clsWindowList cursor(wm, text);
  cursor.hWnd(h);
  cursor.NextWindow();
  // The system's hidden helper windows may lie below it.
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    if (cursor.Visible()) return false;
    cursor.NextWindow();
  }
  return true;
}

}  // namespace

// The window's thread first carries out the maximize. The activation that
// brings is finished through the display server some milliseconds later and
// puts the window back on top (Wine), undoing a push made before: so the push
// comes after a pause, and again while the window keeps coming back up. All
// of it is the one wait of a pass, and it is bounded.
void PushToBottom(WindowManager& wm, const TextApi& text, UiServices& ui, Hwnd h) {
  const std::uint32_t start = wm.GetTickCount();
  const auto left = [&] {
    const std::uint32_t spent = wm.GetTickCount() - start;
    return spent < kAnswerTimeoutMs ? kAnswerTimeoutMs - spent : 0u;
  };
  WaitForAnswer(wm, h, left());
  do {
    ui.Pause(std::min(kSettleMs, left()));
    // Without NOACTIVATE the push itself would activate it again.
    wm.SetWindowPos(
        h, win::kHwndBottom, 0, 0, 0, 0,
        win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate | win::kSwpAsyncWindowPos);
    WaitForAnswer(wm, h, left());
    ui.Pause(std::min(kSettleMs, left()));
  } while (left() > 0 && !AtBottom(wm, text, h));
}

}  // namespace wendax
