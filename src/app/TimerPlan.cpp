#include "app/TimerPlan.h"

namespace wendax {

unsigned TimerPlan::Interval() const {
  if (!enabled_) return 0;
  if (soon_) return soonMs_;
  switch (pace_) {
    case TimerPace::Steady:
    case TimerPace::Soon:  // never stored: SetPace makes it Steady
      return kSteadyMs;
    case TimerPace::Paused:
      break;
  }
  return 0;  // paused: no system timer, nothing wakes the program
}

bool TimerPlan::SetEnabled(bool enabled) {
  if (enabled == enabled_) return false;  // on again while on ends no pause
  enabled_ = enabled;
  pace_ = TimerPace::Steady;
  soon_ = false;
  return true;
}

bool TimerPlan::SetPace(TimerPace pace) {
  if (pace == TimerPace::Soon) return TickSoon();
  if (!enabled_ || pace == pace_) return false;
  pace_ = pace;
  if (pace == TimerPace::Paused) {
    soon_ = false;
    return true;
  }
  if (soon_) return false;  // the early tick keeps its time; the new period follows it
  // Back from a rest, the first tick comes soon, as after a new window.
  if (pace == TimerPace::Steady) {
    soon_ = true;
    soonMs_ = kSoonMs;
    soonAtKnown_ = false;
  }
  return true;
}

bool TimerPlan::SetSoon(unsigned ms, std::uint32_t now) {
  if (!enabled_) return false;
  if (ms < kMinMs) ms = kMinMs;
  const std::uint32_t at = now + ms;
  if (soon_ && (soonAtKnown_ ? static_cast<std::int32_t>(soonAt_ - at) <= 0 : soonMs_ <= ms))
    return false;
  soon_ = soonAtKnown_ = true;
  soonMs_ = ms;
  soonAt_ = at;
  pace_ = TimerPace::Steady;
  return true;
}

// Set once: windows noted meanwhile do not push the early tick back.
bool TimerPlan::TickSoon() {
  if (!enabled_ || soon_) return false;
  soon_ = true;
  soonMs_ = kSoonMs;
  soonAtKnown_ = false;
  pace_ = TimerPace::Steady;
  return true;
}

bool TimerPlan::Ticked(bool* restart) {
  *restart = false;
  if (Interval() == 0) return false;
  if (soon_) {
    soon_ = false;
    *restart = true;
  }
  return true;
}

}  // namespace wendax
