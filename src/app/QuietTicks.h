// When a tick of automatic mode walks the windows, and when the timer sleeps.
//
// A walk over every window each second would be nearly all of the program's
// idle cost, so a tick runs the cycle only when a pass may find something to
// do: the last walk did not reach the end of the Z-order, a window of a
// browser class was made since, or a browser window the last walk had to
// leave (minimized, or an Explorer window not yet named as the browser) is
// now one a pass would take. With nothing left to keep an eye on, the timer
// sleeps until the creation watch notes a new window; a noted window also
// brings the next tick forward, whether the timer sleeps or runs. Without
// the watch every tick walks.
#pragma once
#include <vector>

#include "browser/BrowserRule.h"
#include "browser/clsWendax.h"
#include "platform/TextApi.h"
#include "platform/WindowManager.h"
#include "platform/WindowWatch.h"

namespace wendax {

class QuietTicks : public PassObserver, public WindowWatch::Listener {
 public:
  QuietTicks(WindowWatch& watch, WindowManager& wm, const TextApi& text, const clsWendax& wendax);
  ~QuietTicks() override;
  QuietTicks(const QuietTicks&) = delete;
  QuietTicks& operator=(const QuietTicks&) = delete;

  /// One tick: runs the cycle when a pass may find work. True when the timer
  /// may then sleep, as only a new window can bring work.
  template <class Cycle>
  bool Tick(Cycle&& cycle) {
    if (HasWork()) cycle();
    return CanSleep();
  }
  /// What brings the next tick forward; called with context for each window
  /// noted.
  void SetWake(void (*wake)(void* context), void* context) {
    wake_ = wake;
    wakeContext_ = context;
  }

  /// False only when a pass now would find nothing to do.
  bool HasWork();
  /// True when only a window made from now on can give a pass work: nothing
  /// left unseen, nothing to keep an eye on, nothing noted and not taken.
  bool CanSleep();

  // PassObserver
  void WalkStarts() override;
  void WindowLeft(Hwnd h, BrowserClass cls) override;
  void WalkEnded(bool complete) override;
  // WindowWatch::Listener
  void OnWindowNoted() override;

 private:
  // A window's class cannot change while it lives: it is read once.
  struct Watched {
    Hwnd h;
    BrowserClass cls;
  };
  /// Watches the browser windows the watch noted; false when it could not
  /// note them all.
  bool TakeNotes();
  /// Drops the watched windows that are gone or taken; true when one of the
  /// rest is a window a pass would take now.
  bool CheckWatched();
  void Watch(Hwnd h, BrowserClass cls);

  WindowWatch& watch_;
  WindowManager& wm_;
  const TextApi& text_;
  const clsWendax& wendax_;
  void (*wake_)(void*) = nullptr;
  void* wakeContext_ = nullptr;
  bool watching_ = false;
  bool firstWalk_ = false;  // windows made before the watch began are unseen
  bool pending_ = false;    // the last walk left windows unseen
  std::vector<Watched> watched_;
};

}  // namespace wendax
