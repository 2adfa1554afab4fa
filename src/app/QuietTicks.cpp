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

bool QuietTicks::HasWork() {
  if (!watching_ || pending_ || !TakeNotes()) return true;
  return CheckWatched();
}

bool QuietTicks::CanSleep() {
  if (!watching_ || pending_) return false;
  // Windows noted while the pass waited for an answer have woken nothing.
  if (!TakeNotes()) {
    pending_ = true;
    return false;
  }
  return watched_.empty() && !watch_.WatchesBelow();
}

TimerPace QuietTicks::Pace() { return CanSleep() ? TimerPace::Paused : TimerPace::Steady; }

// Watching from before the walk, so that no window made meanwhile is missed.
void QuietTicks::WalkStarts() {
  if (!watching_) {
    watching_ = firstWalk_ = watch_.Start(BrowserClassNames());
  } else {
    TakeNotes();  // an overflow is what this walk is for
  }
  CheckWatched();
}

void QuietTicks::WindowLeft(Hwnd h, BrowserClass cls) { Watch(h, cls); }

void QuietTicks::WalkEnded(bool complete) {
  pending_ = !complete || firstWalk_;
  firstWalk_ = false;
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                [this](const Watched& w) { return wendax_.IsHandled(w.h); }),
                 watched_.end());
}

// Whatever the tick phase, a window made now is judged after a short wait
// that lets it finish being made, not a whole second later.
void QuietTicks::OnWindowNoted() {
  if (!noteWaiting_) notedAt_ = wm_.GetTickCount();
  noteWaiting_ = true;
  if (wake_) wake_(wakeContext_);
}

bool QuietTicks::Holds(Hwnd h) {
  for (const Watched& w : watched_)
    if (w.h == h) return HoldRuns(w);
  return false;
}

bool QuietTicks::HoldRuns(const Watched& w) const {
  return w.held && static_cast<std::int32_t>(w.heldUntil - wm_.GetTickCount()) > 0;
}

bool QuietTicks::Holding() const {
  for (const Watched& w : watched_)
    if (HoldRuns(w)) return true;
  return false;
}

// A new window of a browser class is watched from its note until a pass takes
// it, so a walk that ends early cannot lose it; it is held from its note on.
// A note for a handle already watched may be a new window that reuses the
// handle: its class is read again. A window noted again with the same class
// is the same window (its hold runs on from the first note).
bool QuietTicks::TakeNotes() {
  std::vector<Hwnd> made;
  const bool complete = watch_.Take(&made);
  const std::uint32_t heldUntil = (noteWaiting_ ? notedAt_ : wm_.GetTickCount()) + kHoldMs;
  noteWaiting_ = false;
  clsWindowList cursor(wm_, text_);
  for (Hwnd h : made) {
    if (wendax_.IsHandled(h)) continue;
    cursor.hWnd(h);
    const BrowserClass cls = ClassOf(text_, cursor.Class());  // none when gone again
    const auto same = std::find_if(watched_.begin(), watched_.end(),
                                   [h](const Watched& w) { return w.h == h; });
    if (same != watched_.end() && same->cls == cls) continue;
    if (same != watched_.end()) watched_.erase(same);
    if (cls != BrowserClass::None) watched_.push_back(Watched{h, cls, true, heldUntil});
  }
  return complete;
}

// In steady state each watched window costs one question per tick: whether it
// is still minimized. Only a window that is not is asked more, once.
bool QuietTicks::CheckWatched() {
  bool ready = false;
  clsWindowList cursor(wm_, text_);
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
          !(HoldRuns(w) && !cursor.Visible()))
        ready = true;
    }
    watched_[kept++] = w;
  }
  watched_.resize(kept);
  return ready;
}

// A window a walk had to leave is held only when it was noted.
void QuietTicks::Watch(Hwnd h, BrowserClass cls) {
  for (const Watched& w : watched_)
    if (w.h == h) return;
  watched_.push_back(Watched{h, cls, false, 0});
}

}  // namespace wendax
