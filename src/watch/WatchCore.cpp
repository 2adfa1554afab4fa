#include "watch/WatchCore.h"

#include <algorithm>
#include <cctype>

namespace wendax {

WatchCore::~WatchCore() { Stop(); }

bool WatchCore::Start(const std::vector<std::string>& classes) {
  if (started_) return true;
  classes_ = classes;
  if (!Hook()) return false;
  started_ = hooked_ = true;
  ScanBelow();
  lastLook_ = platform_.Clock();
  return true;
}

void WatchCore::Stop() {
  if (hooked_) platform_.Unhook();
  started_ = hooked_ = false;
  resting_ = settling_ = reportsLost_ = rescan_ = notesLost_ = secondOver_ = false;
  seen_.clear();
  heard_.clear();
  inSecond_ = secondsOver_ = 0;
  reportCount_ = 0;
  noted_.clear();
  below_.clear();
  belowSet_.clear();
  nextPrune_ = 0;
}

void WatchCore::OnReport(Hwnd h, WatchPlatform::Event event) {
  if (!hooked_) return;  // queued before the hooks went
  heardAny_ = true;
  const std::uint32_t now = platform_.Clock();
  if (now - secondFrom_ >= 1000) {
    if (!secondOver_ || now - secondFrom_ >= 2000) secondsOver_ = 0;
    secondFrom_ = now;
    inSecond_ = 0;
    secondOver_ = false;
  }
  if (++inSecond_ > kReportsMax && !secondOver_) {
    secondOver_ = true;
    ++secondsOver_;
  }
  if (secondsOver_ >= kFloodSeconds) {
    platform_.Unhook();
    hooked_ = false;
    resting_ = true;
    settling_ = false;
    restSince_ = now;
    reportsLost_ = true;
    // Only a take ends the rest, and the ticks may have gone quiet before
    // this report: nothing else would wake them.
    if (listener_) listener_->OnWindowNoted();
    return;
  }
  if (reportCount_ < kReportsMax) {
    reported_[reportCount_] = event == WatchPlatform::Event::Made    ? kMade
                              : event == WatchPlatform::Event::Shown ? kShown
                                                                     : kRenamed;
    reports_[reportCount_++] = h;
    if (reportCount_ == 1 && listener_) listener_->OnWindowNoted();
  } else {
    reportsLost_ = true;
  }
}

bool WatchCore::Take(std::vector<Hwnd>* windows) {
  const bool complete = TakeNoted(&taken_);
  windows->clear();
  for (const Noted& n : taken_)
    if (n.seen & kMade) windows->push_back(n.h);
  return complete;
}

bool WatchCore::TakeNoted(std::vector<Noted>* windows) {
  noted_.clear();
  notesLost_ = false;
  for (int i = 0; i < reportCount_; ++i) Classify(reports_[i], reported_[i]);
  // Resting, its looks find what a walk would find of the watched classes.
  bool complete = started_ && !reportsLost_;
  // What was lost or came while unhooked may have been made below a parent.
  if (reportsLost_ || resting_) rescan_ = true;
  reportCount_ = 0;
  reportsLost_ = false;
  const std::uint32_t now = platform_.Clock();
  bool look = WatchesBelow() && now - lastLook_ >= kLookMs;
  if (resting_ && now - restSince_ >= kRestMs) {
    if (Hook()) {
      hooked_ = true;
      resting_ = false;
      // A flood still on rests it again after one second of it.
      secondFrom_ = now;
      inSecond_ = 0;
      secondsOver_ = kFloodSeconds - 1;
      secondOver_ = false;
      // What came since the last look came unreported, and the first reports
      // after a new hook may be missing: it looks until they are seen to flow.
      settling_ = true;
      settleSince_ = now;
      heardAny_ = false;
      seen_.clear();
      seenValid_ = false;
      heard_.clear();
      look = true;
    } else {
      restSince_ = now;
    }
  } else if (complete && rescan_ && !resting_) {
    rescan_ = false;
    ScanBelow();
  }
  if (look) {
    lastLook_ = now;
    Look(now);
  }
  if (settling_ && now - settleSince_ >= kSettleMs && heardAny_) {
    settling_ = false;
    seen_.clear();
    heard_.clear();
  }
  windows->assign(noted_.begin(), noted_.end());
  return complete && !notesLost_;
}

bool WatchCore::Watched(const char* cls) const {
  const auto same = [cls](const std::string& c) {
    std::size_t i = 0;
    for (; i < c.size() && cls[i]; ++i)
      if (std::tolower(static_cast<unsigned char>(c[i])) !=
          std::tolower(static_cast<unsigned char>(cls[i])))
        return false;
    return i == c.size() && !cls[i];
  };
  return std::any_of(classes_.begin(), classes_.end(), same);
}

// The class first: a window of another class costs one question, and one
// that is gone again answers nothing.
void WatchCore::Classify(Hwnd h, std::uint8_t seen) {
  char cls[64];
  if (platform_.ClassOf(h, cls, sizeof cls) <= 0 || !Watched(cls)) return;
  switch (platform_.PlaceOf(h)) {
    case Place::Desktop:
      Note(h, seen);
      Untrack(h);
      if (settling_) heard_.insert(h);
      break;
    case Place::Below:
      Track(h);
      break;
    case Place::Gone:
      break;
  }
}

void WatchCore::Note(Hwnd h, std::uint8_t seen) {
  const auto at =
      std::find_if(noted_.begin(), noted_.end(), [h](const Noted& n) { return n.h == h; });
  if (at != noted_.end()) {
    at->seen |= seen;
    return;
  }
  if (noted_.size() < static_cast<std::size_t>(kNotedMax))
    noted_.push_back(Noted{h, seen});
  else
    notesLost_ = true;
}

void WatchCore::Track(Hwnd h) {
  if (belowSet_.insert(h).second) below_.push_back(h);
}

void WatchCore::Untrack(Hwnd h) {
  if (!belowSet_.erase(h)) return;
  const auto at = std::find(below_.begin(), below_.end(), h);
  *at = below_.back();
  below_.pop_back();
}

void WatchCore::ScanBelow() {
  std::vector<Hwnd> found;
  platform_.Below(&found);
  char cls[64];
  for (Hwnd h : found)
    if (platform_.ClassOf(h, cls, sizeof cls) > 0 && Watched(cls)) Track(h);
}

// Resting, and until its reports flow again, it hands over every window of
// the classes on the desktop, which is what a walk would find of them. One
// that came since the last look and was not reported shows that the reports
// do not flow yet. Costs a question per watched class and
// per window of it on the desktop,
// and kPruneSlice more for tracked windows that still stand below their
// parents: each is asked once in N / kPruneSlice looks whether it still does.
// One that is gone costs its question once, so a whole host going is let go
// of at once.
void WatchCore::Look(std::uint32_t now) {
  std::vector<Hwnd> top;
  std::unordered_set<Hwnd> seen;
  bool missed = false;
  for (const std::string& cls : classes_) {
    top.clear();
    platform_.OnDesktop(cls, &top);
    for (Hwnd h : top) {
      const bool tracked = belowSet_.count(h) != 0;
      if (tracked || resting_ || settling_) Note(h, kMade);
      if (tracked) Untrack(h);
      if (!settling_) continue;
      seen.insert(h);
      if (seenValid_ && !seen_.count(h) && !heard_.count(h)) missed = true;
    }
  }
  if (settling_) {
    seen_.swap(seen);
    seenValid_ = true;
    heard_.clear();
    if (missed) {
      settleSince_ = now;
      heardAny_ = false;
    }
  }
  int below = 0;
  for (std::size_t asked = 0, n = below_.size(); asked < n && below < kPruneSlice; ++asked) {
    if (nextPrune_ >= below_.size()) nextPrune_ = 0;
    const Hwnd h = below_[nextPrune_];
    const Place place = platform_.PlaceOf(h);
    if (place == Place::Below) {
      ++below;
      ++nextPrune_;
      continue;
    }
    if (place == Place::Desktop) Note(h, kMade);
    Untrack(h);  // the last one takes its index
  }
}

}  // namespace wendax
