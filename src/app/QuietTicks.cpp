#include "app/QuietTicks.h"

#include <algorithm>

#include "browser/clsWindowList.h"

namespace wendax {

QuietTicks::QuietTicks(WindowWatch& watch, WindowManager& wm, const TextApi& text,
                       const clsWendax& wendax)
    : watch_(watch), wm_(wm), text_(text), wendax_(wendax) {
  watch_.SetListener(this);
}

QuietTicks::~QuietTicks() { watch_.SetListener(nullptr); }

// A note taken now may tell of a new window that reuses a watched handle:
// the notes come first, then what is held.
TickPlan QuietTicks::Plan(const std::vector<Hwnd>& noted, bool complete) {
  const bool starting = !watching_;
  if (starting) watching_ = firstWalk_ = watch_.Start(BrowserClassNames());
  Note(noted);
  const bool ready = CheckWatched();
  TickPlan plan;
  // An overflow is what the walk is for.
  plan.walk = starting || pending_ || !complete || !asked_.empty() || ready;
  plan.cycle.holding = true;
  const std::uint32_t now = wm_.GetTickCount();
  for (const Watched& w : watched_)
    if (!Held(w, now)) plan.cycle.holdOver.push_back(w.h);  // in the order of the handles
  plan.cycle.askedBefore = asked_;
  return plan;
}

// A window asked again by no cycle, and taken by the next one: one that
// stayed after it was asked is kept for that cycle only.
TimerPace QuietTicks::Learn(const CycleReport& report) {
  for (const CycleReport::Left& left : report.left)
    if (Find(left.h) == watched_.end()) Watch(left.h, left.cls, left.at);
  if (report.walked) {
    pending_ = !report.complete || firstWalk_;
    firstWalk_ = false;
    std::vector<Hwnd> asked = report.asked;
    clsWindowList cursor(wm_, text_);
    for (Hwnd h : asked_) {
      if (wendax_.IsHandled(h)) continue;
      cursor.hWnd(h);
      if (!cursor.Class().empty()) SortedAdd(&asked, h);  // not reached, and still there
    }
    asked_.swap(asked);
  }
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                [this](const Watched& w) { return wendax_.IsHandled(w.h); }),
                 watched_.end());
  if (CanSleep()) return TimerPace::Paused;
  // Windows noted while the walks waited for an answer have woken nothing.
  return Holding() || noteWaiting_ ? TimerPace::Soon : TimerPace::Steady;
}

bool QuietTicks::CanSleep() {
  return watching_ && !pending_ && !noteWaiting_ && watched_.empty() && asked_.empty() &&
         !watch_.WatchesBelow();
}

// Whatever the tick phase, a window made now is judged after a short wait
// that lets it finish being made, not a whole second later.
void QuietTicks::OnWindowNoted() {
  if (!noteWaiting_) notedAt_ = wm_.GetTickCount();
  noteWaiting_ = true;
  if (wake_) wake_(wakeContext_);
}

bool QuietTicks::Held(const Watched& w, std::uint32_t now) {
  return static_cast<std::int32_t>(now - w.seen) < static_cast<std::int32_t>(kHoldMs);
}

// Only a hidden window is held; one minimized or shown is not waited for.
bool QuietTicks::Holding() {
  const std::uint32_t now = wm_.GetTickCount();
  clsWindowList cursor(wm_, text_);
  for (const Watched& w : watched_) {
    if (!Held(w, now)) continue;
    cursor.hWnd(w.h);
    if (!cursor.Visible() && !cursor.Minimized()) return true;
  }
  return false;
}

std::vector<QuietTicks::Watched>::iterator QuietTicks::Find(Hwnd h) {
  const auto at = std::lower_bound(watched_.begin(), watched_.end(), h,
                                   [](const Watched& w, Hwnd key) { return w.h < key; });
  return at != watched_.end() && at->h == h ? at : watched_.end();
}

void QuietTicks::Watch(Hwnd h, BrowserClass cls, std::uint32_t seen) {
  const auto at = std::lower_bound(watched_.begin(), watched_.end(), h,
                                   [](const Watched& w, Hwnd key) { return w.h < key; });
  watched_.insert(at, Watched{h, cls, seen});
}

// A new window of a browser class is watched from its note until a pass takes
// it, so a walk that ends early cannot lose it. A note for a handle already
// watched may be a new window that reuses the handle: its class is read again.
// A window noted again with the same class is the same window, given a new
// parent: its hold runs on from when it was first seen.
void QuietTicks::Note(const std::vector<Hwnd>& noted) {
  const std::uint32_t seen = noteWaiting_ ? notedAt_ : wm_.GetTickCount();
  noteWaiting_ = false;
  clsWindowList cursor(wm_, text_);
  for (Hwnd h : noted) {
    if (wendax_.IsHandled(h)) continue;
    cursor.hWnd(h);
    const BrowserClass cls = ClassOf(text_, cursor.Class());  // none when gone again
    const auto same = Find(h);
    if (same != watched_.end() && same->cls == cls) continue;
    if (same != watched_.end()) watched_.erase(same);
    // A new window with the handle of one asked to close is judged anew.
    const auto asked = std::lower_bound(asked_.begin(), asked_.end(), h);
    if (asked != asked_.end() && *asked == h) asked_.erase(asked);
    if (cls != BrowserClass::None) Watch(h, cls, seen);
  }
}

// In steady state each watched window costs one question per tick: whether it
// is still minimized. Only a window that is not is asked more, once.
bool QuietTicks::CheckWatched() {
  bool ready = false;
  clsWindowList cursor(wm_, text_);
  const std::uint32_t now = wm_.GetTickCount();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < watched_.size(); ++i) {
    const Watched w = watched_[i];
    if (wendax_.IsHandled(w.h)) continue;
    cursor.hWnd(w.h);
    if (!cursor.Minimized()) {
      // Restored, renamed, or gone (a window that is gone has no class).
      if (ClassOf(text_, cursor.Class()) != w.cls) continue;
      if ((w.cls == BrowserClass::Frame ||
           KindOf(text_, w.cls, cursor.Caption(), wendax_.m_IE5Titel) == BrowserKind::Browser) &&
          !(Held(w, now) && !cursor.Visible()))
        ready = true;
    }
    watched_[kept++] = w;
  }
  watched_.resize(kept);
  return ready;
}

}  // namespace wendax
