// Automatic mode's rules: when a tick walks the windows, when the timer
// sleeps, and what a cycle leaves for later (held windows, windows asked to
// close). A walk every second would be nearly all of the idle cost, so a tick
// walks only when a pass may find work, and the timer sleeps while only a new
// window could give it some; the creation watch wakes it. A hidden browser
// window is held from the moment it is first noted or met, up to kHoldMs: a
// program that shows its window once it has loaded would undo a maximize of
// the hidden one.
#pragma once
#include <cstdint>
#include <vector>

#include "app/TimerPlan.h"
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

  /// What the walks of an automatic cycle starting now are to leave.
  CycleNotes Notes();
  /// What the cycle left: windows it asked to close are maximized by the next
  /// one if they are still there.
  void CycleEnded(const CycleNotes& cycle);

  /// False only when a pass now would find nothing to do.
  bool HasWork();
  /// True when only a window made from now on can give a pass work: nothing
  /// left unseen, nothing to keep an eye on, nothing noted and not taken.
  bool CanSleep();
  /// Paused when the timer can sleep, else Steady.
  TimerPace Pace();

  // PassObserver
  void WalkStarts() override;
  void Skipped(Hwnd h, BrowserClass cls) override;
  void WalkEnded(bool complete) override;
  // WindowWatch::Listener
  void OnWindowNoted() override;

 private:
  // A window's class cannot change while it lives: it is read once.
  struct Watched {
    Hwnd h;
    BrowserClass cls;
    std::uint32_t seen;  // first noted or met; its hold runs from here
  };
  /// Watches the browser windows the watch noted; false when it could not
  /// note them all.
  bool TakeNotes();
  /// Drops the watched windows that are gone or taken; true when one of the
  /// rest is a window a pass would take now.
  bool CheckWatched();
  void Watch(Hwnd h, BrowserClass cls, std::uint32_t seen);
  std::vector<Watched>::iterator Find(Hwnd h);
  static bool Held(const Watched& w, std::uint32_t now);
  /// Whether some watched window is still held.
  bool Holding();

  WindowWatch& watch_;
  WindowManager& wm_;
  const TextApi& text_;
  const clsWendax& wendax_;
  void (*wake_)(void*) = nullptr;
  void* wakeContext_ = nullptr;
  bool watching_ = false;
  bool firstWalk_ = false;    // windows made before the watch began are unseen
  bool pending_ = false;      // the last walk left windows unseen
  bool noteWaiting_ = false;  // a window was noted since the last take, at
  std::uint32_t notedAt_ = 0;
  std::vector<Watched> watched_;  // sorted by handle
  std::vector<Hwnd> asked_;       // asked to close, not yet taken; sorted
};

}  // namespace wendax
