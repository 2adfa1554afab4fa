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
// the notes come first, then the look at what is watched.
TickPlan QuietTicks::Plan(const std::vector<Hwnd>& noted, bool complete, bool adverts) {
  const bool starting = !watching_;
  if (starting) watching_ = firstWalk_ = watch_.Start(BrowserClassNames());
  Note(noted);
  TickPlan plan;
  const bool ready = CheckWatched(adverts, &plan.cycle.unready);
  const std::uint32_t now = lookAt_;
  PlacedAgain(&plan.cycle.again);
  planned_ = wm_.GetTickCount();
  // A window asked to close is given the time to go before it is maximized.
  const bool askedDue = !asked_.empty() && now - askedAt_ >= kMadeMs;
  if (!askedDue)
    for (Hwnd h : asked_) SortedAdd(&plan.cycle.unready, h);
  // An overflow is what the walk is for. It may have lost the notes of
  // windows still being made, which the advert walk would judge half made.
  // (The take before the watch began is never complete.)
  if (complete || starting) {
    lost_ = false;
  } else if (!lost_) {
    lost_ = owed_ = true;
    lostSince_ = now;
  }
  owed_ = owed_ || (!complete && !starting);
  const bool wait = adverts && owed_ && now - lostSince_ < kMadeMs;
  plan.walk =
      !wait && (starting || pending_ || owed_ || askedDue || ready || !plan.cycle.again.empty());
  if (plan.walk && !(starting || pending_ || owed_ || askedDue))
    for (const Watched& w : watched_)
      if (w.ready) plan.only.push_back(w.h);  // in the order of the handles
  if (plan.walk) owed_ = false;
  // The user's acts are heard from before a maximize, for as long as the
  // window is looked at.
  if (acts_ && (plan.walk || !maximized_.empty())) acts_->Start();
  plan.cycle.holding = true;
  for (const Watched& w : watched_)
    if (!Held(w, now)) plan.cycle.holdOver.push_back(w.h);  // in the order of the handles
  plan.cycle.askedBefore = asked_;
  return plan;
}

TimerPace QuietTicks::Learn(const CycleReport& report) {
  std::vector<Hwnd> left;
  for (const MetWindow& l : report.left) {
    SortedAdd(&left, l.h);
    const auto at = Find(l.h);
    if (at == watched_.end())
      Watch(l.h, l.cls, l.at);
    else
      at->waiting = true;  // a window a walk had to leave is looked at again soon
  }
  for (Hwnd h : report.maximized) {
    if (!acts_) break;  // nothing tells the user's restore from its program's
    if (Maximized* same = FindMaximized(h))
      same->done = true;  // maximized once more: not again
    else
      maximized_.push_back(Maximized{h, planned_, false, false});  // no later than this
  }
  const std::uint32_t now = wm_.GetTickCount();
  if (report.walked) {
    pending_ = !report.complete || firstWalk_;
    firstWalk_ = false;
    // A window asked again by no cycle, and taken by the next one: one that
    // stayed after it was asked is kept for that cycle only.
    std::vector<Hwnd> asked = report.asked;
    if (!asked.empty()) askedAt_ = now;
    for (Hwnd h : asked_)
      if (!wendax_.IsHandled(h) && ClassNow(h) != BrowserClass::None)
        SortedAdd(&asked, h);  // not reached, and still there
    asked_.swap(asked);
  }
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                [this](const Watched& w) { return wendax_.IsHandled(w.h); }),
                 watched_.end());
  // A window ready for a walk that did not meet it (moved above the walk's
  // place by its program meanwhile, or below another parent) is looked at
  // again at growing intervals from then.
  if (report.walked)
    for (Watched& w : watched_)
      if (w.ready && !w.missed && !SortedHas(left, w.h)) w.missed = now ? now : 1;
  if (acts_ && maximized_.empty()) acts_->Stop();
  if (CanSleep()) return TimerPace::Paused;
  lookIn_ = NextLook(now);
  return lookIn_ ? TimerPace::Soon : TimerPace::Steady;
}

std::uint32_t QuietTicks::LookDelay(std::uint32_t wanted, std::uint32_t calls,
                                    std::uint32_t elapsed) {
  std::uint32_t delay = std::max(wanted, calls * 1000 / kLookCallsPerSecond);
  delay = delay > elapsed ? delay - elapsed : 0;
  return std::min<std::uint32_t>(std::max(delay, kFirstLookMs), TimerPlan::kSteadyMs);
}

// Each wait is counted from the look's start.
std::uint32_t QuietTicks::NextLook(std::uint32_t now) const {
  const std::uint32_t elapsed = now - lookAt_;
  bool any = false;
  std::uint32_t wanted = TimerPlan::kSteadyMs;
  const auto want = [&](std::uint32_t ms) {
    any = true;
    wanted = std::min(wanted, ms);
  };
  // Windows noted while the walks waited for an answer have woken nothing.
  if (noteWaiting_) want(elapsed + kFirstLookMs);
  for (const Watched& w : watched_) {
    if (w.waiting) want(std::min(std::max(lookAt_ - w.seen, kFirstLookMs), kLookCapMs));
    if (w.missed)
      want(elapsed + std::min(std::max(now - w.missed, kLookCapMs), TimerPlan::kSteadyMs));
  }
  if (!asked_.empty()) {
    const std::uint32_t due = askedAt_ + kMadeMs - lookAt_;
    want(static_cast<std::int32_t>(due) > 0 ? due : 0);
  }
  if (owed_) {
    const std::uint32_t due = lostSince_ + kMadeMs - lookAt_;
    want(static_cast<std::int32_t>(due) > 0 ? due : 0);
  }
  return any ? LookDelay(wanted, lookCalls_, elapsed) : 0;
}

bool QuietTicks::CanSleep() {
  return watching_ && !pending_ && !noteWaiting_ && watched_.empty() && asked_.empty() &&
         maximized_.empty() && !watch_.WatchesBelow();
}

// A window a cycle maximized that is normal and shown again, with no act of
// the user since that maximize, was placed so by its own program: its first
// show, or a placement of its own. A user's restore comes with an act, and is
// left alone for good, as is whatever happens past kPlacedAgainMs.
void QuietTicks::PlacedAgain(std::vector<Hwnd>* again) {
  const std::uint32_t now = wm_.GetTickCount();
  std::uint32_t waited = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < maximized_.size(); ++i) {
    Maximized m = maximized_[i];
    // An act in the millisecond of the maximize may have come after it.
    if (m.done || now - m.at >= kPlacedAgainMs || !acts_ || acts_->ActedSince(m.at)) continue;
    // Looked at again at once, a window may not have carried the maximize out
    // yet, and answer before it does: it is given the time a window takes.
    if (now - m.at < kMadeMs) {
      maximized_[kept++] = m;
      continue;
    }
    if (PlacedNormal(&m, &waited)) SortedAdd(again, m.h);
    maximized_[kept++] = m;
  }
  maximized_.resize(kept);
}

// A window not seen maximized since may still have its maximize waiting for
// its thread, carried out once that thread answers; the waits of a tick are
// bounded together.
bool QuietTicks::PlacedNormal(Maximized* m, std::uint32_t* waited) {
  if (wm_.IsZoomed(m->h)) {
    m->seen = true;
    return false;
  }
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(m->h);
  if (!cursor.Visible() || cursor.Minimized()) return false;  // hidden, minimized, or gone
  if (m->seen) return true;
  if (*waited >= kAnswerTimeoutMs) return false;
  const std::uint32_t from = wm_.GetTickCount();
  m->seen = WaitForAnswer(wm_, m->h, kAnswerTimeoutMs - *waited);
  *waited += wm_.GetTickCount() - from;
  return m->seen && !wm_.IsZoomed(m->h);
}

// Whatever the tick phase, a window made now is looked at a moment later,
// and from then on until it is ready, not a whole second later.
void QuietTicks::OnWindowNoted() {
  if (!noteWaiting_) notedAt_ = wm_.GetTickCount();
  noteWaiting_ = true;
  if (wake_) wake_(wakeContext_);
}

BrowserClass QuietTicks::ClassNow(Hwnd h) {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  return ClassOf(text_, cursor.Class());
}

QuietTicks::Maximized* QuietTicks::FindMaximized(Hwnd h) {
  for (Maximized& m : maximized_)
    if (m.h == h) return &m;
  return nullptr;
}

bool QuietTicks::Held(const Watched& w, std::uint32_t now) {
  return static_cast<std::int32_t>(now - w.seen) < static_cast<std::int32_t>(kHoldMs);
}

std::vector<QuietTicks::Watched>::iterator QuietTicks::Find(Hwnd h) {
  const auto at = std::lower_bound(watched_.begin(), watched_.end(), h,
                                   [](const Watched& w, Hwnd key) { return w.h < key; });
  return at != watched_.end() && at->h == h ? at : watched_.end();
}

void QuietTicks::Watch(Hwnd h, BrowserClass cls, std::uint32_t seen) {
  const auto at = std::lower_bound(watched_.begin(), watched_.end(), h,
                                   [](const Watched& w, Hwnd key) { return w.h < key; });
  watched_.insert(at, Watched{h, cls, seen, true, false, 0});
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
    // A new window that took the handle of one maximized lately: one seen
    // maximized since. (A walk may maximize a window before its note comes.)
    // A watch that looks on the desktop hands over the windows standing
    // there, new or not.
    Maximized* old = FindMaximized(h);
    if (old && old->seen && !watch_.WatchesBelow()) old->done = true;
    if (wendax_.IsHandled(h)) continue;
    cursor.hWnd(h);
    const BrowserClass cls = ClassNow(h);  // none when gone again
    const auto same = Find(h);
    if (same != watched_.end() && same->cls == cls) {
      same->waiting = true;  // shown or renamed, maybe: looked at soon
      continue;
    }
    if (same != watched_.end()) watched_.erase(same);
    // A new window with the handle of one asked to close is judged anew.
    const auto asked = std::lower_bound(asked_.begin(), asked_.end(), h);
    if (asked != asked_.end() && *asked == h) asked_.erase(asked);
    if (cls != BrowserClass::None) Watch(h, cls, seen);
  }
}

// Each watched window costs one question a look, its style: whether it is
// minimized or hidden. Only one that is neither, or whose hold is over, is
// asked more: its class (gone, or a new window with its handle), then what
// the rule needs.
bool QuietTicks::CheckWatched(bool adverts, std::vector<Hwnd>* unready) {
  bool ready = false;
  const std::uint32_t now = lookAt_ = wm_.GetTickCount();
  lookCalls_ = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < watched_.size(); ++i) {
    Watched w = watched_[i];
    if (wendax_.IsHandled(w.h) || !Look(w, now, adverts, unready)) continue;
    ready = ready || w.ready;
    watched_[kept++] = w;
  }
  watched_.resize(kept);
  return ready;
}

// A top-level window always has a style: none, it is gone.
bool QuietTicks::Look(Watched& w, std::uint32_t now, bool adverts, std::vector<Hwnd>* unready) {
  const bool wasReady = w.ready;
  const std::uint32_t missed = w.missed;
  w.waiting = w.ready = false;
  w.missed = 0;
  ++lookCalls_;
  const auto style = static_cast<std::uint32_t>(wm_.GetWindowLongA(w.h, win::kGwlStyle));
  if (style & win::kWsMinimize) return true;
  const bool held = Held(w, now);
  const bool shown = (style & win::kWsVisible) != 0;
  if (!shown && held && style != 0) {
    w.waiting = true;
    return true;
  }
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(w.h);
  ++lookCalls_;
  if (ClassOf(text_, cursor.Class()) != w.cls) return false;
  if (w.cls != BrowserClass::Frame) {
    ++lookCalls_;
    if (KindOf(text_, w.cls, cursor.Caption(), wendax_.m_IE5Titel) != BrowserKind::Browser) {
      w.waiting = held;  // its caption may yet name the browser
      return true;
    }
  }
  // Without its page pane a shown window is judged an advert, but a window
  // being made gets its pane a moment after it shows.
  if (adverts && shown && now - w.seen < kMadeMs) {
    lookCalls_ += 3;
    if (!wendax_.HasPane(w.h)) {
      w.waiting = true;
      SortedAdd(unready, w.h);
      return true;
    }
  }
  w.ready = true;
  if (wasReady) w.missed = missed;
  return true;
}

}  // namespace wendax
