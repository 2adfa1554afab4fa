// The planning of the form's timer, the same on every host: whether it runs,
// its pace, the early tick, and so the period its system timer runs with. A
// host only carries the plan out: it restarts or stops its system timer when
// a call says so, and hands each tick that arrives to Ticked.
#pragma once

#include "platform/FormHost.h"

namespace wendax {

class TimerPlan {
 public:
  static constexpr unsigned kSteadyMs = 1000;
  // The early tick: a new window has time to finish being made, and on
  // average waits no longer than it would for a timer that never rested.
  static constexpr unsigned kSoonMs = 250;

  bool Enabled() const { return enabled_; }
  TimerPace Pace() const { return pace_; }
  /// The next tick is the early one.
  bool SoonPending() const { return soon_; }
  /// The period the system timer runs with; 0 while none runs (off, or paused).
  unsigned Interval() const;

  // Each returns true when the system timer changes: restarted from now with
  // Interval(), or stopped when that is 0.

  /// Turning it on: Steady, no early tick pending.
  bool SetEnabled(bool enabled);
  /// While on. Leaving Paused for Steady brings the next tick
  /// forward. Pausing drops a pending early tick.
  bool SetPace(TimerPace pace);
  /// While on: the next tick comes kSoonMs after the first request, asked
  /// again before it came still once and not later. It ends a rest: the pace
  /// is Steady from then on.
  bool TickSoon();

  /// A tick of the system timer arrived; false when it is to be dropped (one
  /// queued before the timer stopped or paused). `restart` as above: after
  /// the early tick the pace's period follows.
  bool Ticked(bool* restart);

 private:
  bool enabled_ = false;
  TimerPace pace_ = TimerPace::Steady;
  bool soon_ = false;
};

}  // namespace wendax
