// The creation watch on Windows: out-of-context WinEvent hooks for windows
// created or given a new parent. No DLL goes into other programs; the events
// arrive while the own thread handles its messages.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/WindowWatch.h"

namespace wendax {

class Win32WindowWatch : public WindowWatch {
 public:
  Win32WindowWatch() = default;
  Win32WindowWatch(const Win32WindowWatch&) = delete;
  Win32WindowWatch& operator=(const Win32WindowWatch&) = delete;
  ~Win32WindowWatch() override;

  bool Start() override;
  bool Take(std::vector<Hwnd>* windows) override;
  void SetListener(Listener* listener) override { listener_ = listener; }
  bool MissesWindows() override { return !reparentingReported_; }
  void Sweep() override;

  /// How many windows are kept between two Take calls.
  static constexpr int kNotedMax = 64;

  /// Called by the hook for each top-level window it reports, made or given
  /// a new parent.
  void Noted(Hwnd h);
  bool IsProbe(Hwnd h) const { return probe_ != 0 && h == probe_; }
  void ReparentingReported() { reparentingReported_ = true; }

 private:
  void Note(Hwnd h);
  /// The top-level windows now, sorted.
  static std::vector<Hwnd> TopLevel();

  std::intptr_t hooks_[2] = {};
  Listener* listener_ = nullptr;
  Hwnd noted_[kNotedMax] = {};
  int notedCount_ = 0;
  bool overflow_ = false;
  // A window of our own, moved from the message-only parent onto the desktop
  // at the start: the platform reports re-parenting when the hook hears of
  // that. Listened for during kProbeMs.
  Hwnd probe_ = 0;
  std::uint32_t probeSince_ = 0;
  static constexpr std::uint32_t kProbeMs = 1000;
  bool reparentingReported_ = false;
  std::vector<Hwnd> swept_;  // the top-level windows at the last sweep, sorted
};

}  // namespace wendax
