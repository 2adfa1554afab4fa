// The creation watch's decisions, the same over every platform: the reports
// its hooks queue, the cap, the rest during a flood and the settle after it,
// the windows it tracks below other parents and its look for them on the
// desktop. It asks the platform through the WatchPlatform seam.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/WatchPlatform.h"
#include "platform/WindowWatch.h"

namespace wendax {

class WatchCore : public WindowWatch, public WatchPlatform::Reports {
 public:
  explicit WatchCore(WatchPlatform& platform) : platform_(platform) {}
  ~WatchCore() override;
  WatchCore(const WatchCore&) = delete;
  WatchCore& operator=(const WatchCore&) = delete;

  bool Start(const std::vector<std::string>& classes) override;
  void Stop() override;
  bool Take(std::vector<Hwnd>* windows) override;
  bool TakeNoted(std::vector<Noted>* windows) override;
  bool WatchesBelow() override { return resting_ || settling_ || !below_.empty(); }
  void SetListener(Listener* listener) override { listener_ = listener; }

  /// A window as the hook reports it. Asks nothing of the platform, so that
  /// a flood of events costs little.
  void OnReport(Hwnd h, WatchPlatform::Event event) override;
  /// Hooked now: not stopped, not resting.
  bool Hooked() const { return hooked_; }

 private:
  void Classify(Hwnd h, std::uint8_t seen);
  void Note(Hwnd h, std::uint8_t seen);
  void Track(Hwnd h);
  void Untrack(Hwnd h);
  void ScanBelow();
  void Look(std::uint32_t now);
  /// Whether a class name is one of the watched ones (ASCII, any case).
  bool Watched(const char* cls) const;
  bool Hook() { return platform_.Hook(this); }

  using Place = WatchPlatform::Place;
  WatchPlatform& platform_;

  bool started_ = false;
  bool hooked_ = false;
  Listener* listener_ = nullptr;
  std::vector<std::string> classes_;

  Hwnd reports_[kReportsMax] = {};
  std::uint8_t reported_[kReportsMax] = {};  // Seen bit of each report
  int reportCount_ = 0;
  bool reportsLost_ = false;      // more came than kept since the last take
  std::uint32_t secondFrom_ = 0;  // reports within the second from then on
  int inSecond_ = 0;
  bool secondOver_ = false;  // more than kReportsMax in it
  int secondsOver_ = 0;      // ... and in the seconds right before
  bool resting_ = false;     // unhooked for a flood since restSince_
  std::uint32_t restSince_ = 0;
  // Hooked again after a rest, until reports are seen to flow: since
  // settleSince_ a report came (heardAny_), and no look found a window of the
  // classes on the desktop that had come unreported.
  bool settling_ = false;
  std::uint32_t settleSince_ = 0;
  bool heardAny_ = false;
  std::unordered_set<Hwnd> seen_;  // on the desktop at the last look
  bool seenValid_ = false;
  std::unordered_set<Hwnd> heard_;  // reported there since the last look
  bool rescan_ = false;             // a lost report may have been a tracked window

  std::vector<Noted> noted_;
  std::vector<Noted> taken_;  // what a Take reads of TakeNoted
  bool notesLost_ = false;

  std::vector<Hwnd> below_;
  std::unordered_set<Hwnd> belowSet_;
  std::size_t nextPrune_ = 0;
  std::uint32_t lastLook_ = 0;
};

}  // namespace wendax
