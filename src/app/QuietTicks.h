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
// the watch every tick walks. While a window of a browser class stands below
// another parent, the ticks run: its move onto the desktop (SetParent) may
// go unreported, and each tick's look at the watch finds it. A noted window that is still hidden when its turn comes is held, up
// to kHoldMs after its note, and looked at soon after it shows: a program
// that shows its window once it has loaded would undo a maximize of the
// hidden one.
#pragma once
#include <cstdint>
#include <vector>

#include "browser/BrowserRule.h"
#include "browser/clsWendax.h"
#include "platform/FormHost.h"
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

  static constexpr std::uint32_t kHoldMs = 2000;

  /// One tick: runs the cycle when a pass may find work; gives the pace of
  /// the ticks from then on. While a window is held the next tick comes soon.
  template <class Cycle>
  TimerPace Tick(Cycle&& cycle) {
    if (HasWork()) cycle();
    const TimerPace pace = Pace();
    if (Holding() && wake_) wake_(wakeContext_);
    return pace;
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
  /// Paused when the timer can sleep, else Steady.
  TimerPace Pace();

  // PassObserver
  void WalkStarts() override;
  void WindowLeft(Hwnd h, BrowserClass cls) override;
  void WalkEnded(bool complete) override;
  bool Holds(Hwnd h) override;
  // WindowWatch::Listener
  void OnWindowNoted() override;

 private:
  // A window's class cannot change while it lives: it is read once.
  struct Watched {
    Hwnd h;
    BrowserClass cls;
    bool held;                 // noted: left while hidden, until heldUntil
    std::uint32_t heldUntil;
  };
  /// Watches the browser windows the watch noted; false when it could not
  /// note them all.
  bool TakeNotes();
  /// Drops the watched windows that are gone or taken; true when one of the
  /// rest is a window a pass would take now.
  bool CheckWatched();
  void Watch(Hwnd h, BrowserClass cls);
  bool HoldRuns(const Watched& w) const;
  /// Whether a watched window is held still.
  bool Holding() const;

  WindowWatch& watch_;
  WindowManager& wm_;
  const TextApi& text_;
  const clsWendax& wendax_;
  void (*wake_)(void*) = nullptr;
  void* wakeContext_ = nullptr;
  bool watching_ = false;
  bool firstWalk_ = false;  // windows made before the watch began are unseen
  bool pending_ = false;    // the last walk left windows unseen
  bool noteWaiting_ = false;  // a window was noted since the last take, at
  std::uint32_t notedAt_ = 0;
  std::vector<Watched> watched_;
};

}  // namespace wendax
