// When automatic mode's ticks come: whether the timer runs, its pace, the
// early tick, and so the period the form's system timer runs with. The form
// host is told only that period, afresh when a call here says so, and each
// tick it brings goes through Ticked.
#pragma once

#include <cstdint>

#include "platform/FormHost.h"

namespace wendax {

/// How often the ticks of the running timer come.
enum class TimerPace {
  Steady,  // a tick every 1000 ms
  Paused,  // no tick until the pace or the timer changes
  Soon,    // Steady, the next tick early
};

class TimerPlan {
 public:
  static constexpr unsigned kSteadyMs = 1000;
  // The early tick: a new window has time to finish being made, and on
  // average waits no longer than it would for a timer that never rested.
  static constexpr unsigned kSoonMs = 250;
  /// The system raises a shorter period to this.
  static constexpr unsigned kMinMs = 10;

  bool Enabled() const { return enabled_; }
  TimerPace Pace() const { return pace_; }
  /// The period the system timer runs with; 0 while none runs (off, or paused).
  unsigned Interval() const;

  // Each returns true when the system timer changes: restarted from now with
  // Interval(), or stopped when that is 0.

  /// Turning it on: Steady, no early tick pending.
  bool SetEnabled(bool enabled);
  /// While on. Leaving Paused for Steady brings the next tick
  /// forward. Pausing drops a pending early tick. Soon: the next tick comes
  /// kSoonMs after the first request, asked again before it came still once
  /// and not later; it ends a rest, and Pace() reads Steady from then on.
  bool SetPace(TimerPace pace);
  /// While on: the next tick `ms` from `now` (at least kMinMs), then the
  /// steady period. Asked again before it came, the earlier of the two times
  /// holds. Ends a rest, as Soon does.
  bool SetSoon(unsigned ms, std::uint32_t now);

  /// A tick of the system timer arrived; false when it is to be dropped (one
  /// queued before the timer stopped or paused). `restart` as above: after
  /// the early tick the pace's period follows.
  bool Ticked(bool* restart);

 private:
  bool TickSoon();

  bool enabled_ = false;
  TimerPace pace_ = TimerPace::Steady;
  bool soon_ = false;
  unsigned soonMs_ = kSoonMs;  // the period the early tick was planned with
  bool soonAtKnown_ = false;   // ... and when it comes
  std::uint32_t soonAt_ = 0;
};

/// The plan carried out on the form host's system timer, which runs from the
/// window's creation: the host is told each new period.
class FormTimer {
 public:
  explicit FormTimer(FormHost& host) : host_(host) { plan_.SetEnabled(true); }

  const TimerPlan& Plan() const { return plan_; }
  void SetEnabled(bool enabled) { Apply(plan_.SetEnabled(enabled)); }
  void SetPace(TimerPace pace) { Apply(plan_.SetPace(pace)); }
  void SetSoon(unsigned ms, std::uint32_t now) { Apply(plan_.SetSoon(ms, now)); }
  /// A tick of the host's timer arrived; false when it is to be dropped.
  bool Ticked() {
    bool restart;
    if (!plan_.Ticked(&restart)) return false;
    Apply(restart);
    return true;
  }

 private:
  void Apply(bool restart) {
    if (restart) host_.SetTimerInterval(plan_.Interval());
  }

  FormHost& host_;
  TimerPlan plan_;
};

}  // namespace wendax
