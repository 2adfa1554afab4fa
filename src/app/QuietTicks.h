// Automatic mode's rules: whether a tick walks the windows, what its cycle
// holds and leaves, and the pace of the ticks after it. A walk every second
// would be nearly all of the idle cost, so a tick walks only when a pass may
// find work, and the timer sleeps while only a new window could give it
// some; the creation watch wakes it. A hidden browser window is held from the
// moment it is first noted or met, up to kHoldMs: a program that shows its
// window once it has loaded would undo a maximize of the hidden one.
//
// Each tick goes: the watch's notes, taken once; Plan; the walks, when the
// plan says so, which fill a report; Learn, which gives the pace.
#pragma once
#include <cstdint>
#include <vector>

#include "app/TimerPlan.h"
#include "browser/BrowserRule.h"
#include "browser/Cycle.h"
#include "browser/clsWendax.h"
#include "platform/TextApi.h"
#include "platform/UserActs.h"
#include "platform/WindowManager.h"
#include "platform/WindowWatch.h"

namespace wendax {

/// What a tick is to do.
struct TickPlan {
  bool walk = false;  // a pass may find work
  CyclePlan cycle;
};

class QuietTicks : public WindowWatch::Listener {
 public:
  QuietTicks(WindowWatch& watch, WindowManager& wm, const TextApi& text, const clsWendax& wendax);
  ~QuietTicks() override;
  QuietTicks(const QuietTicks&) = delete;
  QuietTicks& operator=(const QuietTicks&) = delete;

  static constexpr std::uint32_t kHoldMs = 2000;
  /// How long after a cycle maximized a window its own program may place it
  /// normal and have it maximized once more: its show of a window the hold
  /// had to show maximized, or a placement of its own right after ours.
  static constexpr std::uint32_t kPlacedAgainMs = 8000;

  /// The tick's plan from the watch's notes (what its Take handed over, and
  /// whether that was all) and the clock. Starts the watch before the first
  /// walk, so that no window made meanwhile is missed.
  TickPlan Plan(const std::vector<Hwnd>& noted, bool complete);
  /// What the tick's walks met (an empty report: it did not walk); gives the
  /// pace of the ticks from then on. While a window is held, or one was noted
  /// since the notes were taken, the next tick comes soon.
  TimerPace Learn(const CycleReport& report);

  /// Who tells of the user's acts at the keyboard and the mouse; nullptr:
  /// nobody, and no window is maximized a second time.
  void SetUserActs(UserActs* acts) { acts_ = acts; }
  /// What brings the next tick forward; called with context for each window
  /// noted.
  void SetWake(void (*wake)(void* context), void* context) {
    wake_ = wake;
    wakeContext_ = context;
  }

  // WindowWatch::Listener
  void OnWindowNoted() override;

 private:
  // A window's class cannot change while it lives: it is read once.
  struct Watched {
    Hwnd h;
    BrowserClass cls;
    std::uint32_t seen;  // first noted or met; its hold runs from here
  };
  /// Watches the browser windows among those noted.
  void Note(const std::vector<Hwnd>& noted);
  /// Drops the watched windows that are gone or taken; true when one of the
  /// rest is a window a pass would take now.
  bool CheckWatched();
  void Watch(Hwnd h, BrowserClass cls, std::uint32_t seen);
  std::vector<Watched>::iterator Find(Hwnd h);
  static bool Held(const Watched& w, std::uint32_t now);
  // A window a cycle maximized.
  struct Maximized {
    Hwnd h;
    std::uint32_t at;
    bool seen;  // seen maximized since: that maximize was carried out
    bool done;  // looked at no more: maximized again, or its handle taken
  };
  Maximized* FindMaximized(Hwnd h);
  /// Its browser class as it is now: None for another class, or when gone.
  BrowserClass ClassNow(Hwnd h);
  /// Whether some watched window is still held.
  bool Holding();
  /// Adds to again the windows a cycle maximized lately that their own
  /// program has placed normal since; forgets those past their time or
  /// input.
  void PlacedAgain(std::vector<Hwnd>* again);
  /// Whether the window is shown normal, its maximize carried out.
  bool PlacedNormal(Maximized* m, std::uint32_t* waited);
  /// True when only a window made from now on can give a pass work: nothing
  /// left unseen, nothing to keep an eye on, nothing noted and not taken.
  bool CanSleep();

  WindowWatch& watch_;
  UserActs* acts_ = nullptr;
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
  std::vector<Watched> watched_;      // sorted by handle
  std::vector<Hwnd> asked_;           // asked to close, not yet taken; sorted
  std::vector<Maximized> maximized_;  // by a cycle within kPlacedAgainMs, not yet again
  std::uint32_t planned_ = 0;         // when the last plan was made
};

}  // namespace wendax
