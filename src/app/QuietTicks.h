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
  /// The windows the look found ready (sorted), when they are all the work
  /// the advert walk may find; else empty.
  std::vector<Hwnd> only;
  CyclePlan cycle;
};

class QuietTicks : public WindowWatch::Listener {
 public:
  QuietTicks(WindowWatch& watch, WindowManager& wm, const TextApi& text, const clsWendax& wendax);
  ~QuietTicks() override;
  QuietTicks(const QuietTicks&) = delete;
  QuietTicks& operator=(const QuietTicks&) = delete;

  static constexpr std::uint32_t kHoldMs = 2000;
  /// A window not yet ready is looked at again at growing intervals from
  /// when it was noted: as old as it is, from kFirstLookMs to kLookCapMs.
  static constexpr std::uint32_t kFirstLookMs = TimerPlan::kMinMs;
  static constexpr std::uint32_t kLookCapMs = 20;
  /// The time a window takes to be made: one still without its page pane is
  /// judged as an advert only then, and one asked to close is given as long
  /// to go before it is maximized instead.
  static constexpr std::uint32_t kMadeMs = TimerPlan::kSoonMs;
  /// Platform calls a second the looks may spend, however many windows they
  /// watch. The yardstick is the plain one-second timer: its walk asks four
  /// questions of every top-level window each second (the next window, its
  /// class, caption and whether it is minimized), 800 over a desktop of 200
  /// windows, such as a session restore brings; a look asks one of each
  /// watched window (its style), so 200 held windows are looked at four times
  /// a second at most, and a few every kLookCapMs.
  static constexpr std::uint32_t kLookCallsPerSecond = 800;

  /// The wait before the next look, from the look's cost, how old the windows
  /// it waits for are and how long the tick took (all in ms).
  static std::uint32_t LookDelay(std::uint32_t youngest, std::uint32_t calls,
                                 std::uint32_t elapsed);
  /// How long after a cycle maximized a window its own program may place it
  /// normal and have it maximized once more: its show of a window the hold
  /// had to show maximized, or a placement of its own right after ours.
  static constexpr std::uint32_t kPlacedAgainMs = 8000;

  /// The tick's plan from the watch's notes (what its Take handed over, and
  /// whether that was all) and the clock. Starts the watch before the first
  /// walk, so that no window made meanwhile is missed.
  TickPlan Plan(const std::vector<Hwnd>& noted, bool complete, bool adverts = false);
  /// What the tick's walks met (an empty report: it did not walk); gives the
  /// pace of the ticks from then on. While a window is held, or one was noted
  /// since the notes were taken, the next tick comes soon.
  TimerPace Learn(const CycleReport& report);
  /// After Learn gave Soon: the wait before the next look, in ms.
  std::uint32_t LookIn() const { return lookIn_; }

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
    std::uint32_t seen;    // first noted or met; its hold runs from here
    bool waiting;          // the last look found it not yet ready: look again soon
    bool ready;            // ... found it one a pass would take now
    std::uint32_t missed;  // found ready, and no walk since took it; 0: none
  };
  /// Watches the browser windows among those noted.
  void Note(const std::vector<Hwnd>& noted);
  /// Drops the watched windows that are gone or taken; true when one of the
  /// rest is a window a pass would take now.
  bool CheckWatched(bool adverts, std::vector<Hwnd>* unready);
  void Watch(Hwnd h, BrowserClass cls, std::uint32_t seen);
  std::vector<Watched>::iterator Find(Hwnd h);
  static bool Held(const Watched& w, std::uint32_t now);
  /// Looks at one watched window; false when it is to be dropped.
  bool Look(Watched& w, std::uint32_t now, bool adverts, std::vector<Hwnd>* unready);
  /// The wait before the next look; 0 when no window waits for one.
  std::uint32_t NextLook(std::uint32_t now) const;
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
  std::vector<Watched> watched_;  // sorted by handle
  std::vector<Hwnd> asked_;       // asked to close, not yet taken; sorted
  std::uint32_t askedAt_ = 0;     // by the last walk that asked one
  bool lost_ = false;             // the takes since lostSince_ were incomplete
  std::uint32_t lostSince_ = 0;
  bool owed_ = false;            // a walk for an incomplete take, not yet made
  std::uint32_t lookAt_ = 0;     // the last look began
  std::uint32_t lookCalls_ = 0;  // ... and the platform calls it made
  std::uint32_t lookIn_ = 0;
  std::vector<Maximized> maximized_;  // by a cycle within kPlacedAgainMs, not yet again
  std::uint32_t planned_ = 0;         // when the last plan was made
};

}  // namespace wendax
