// The creation watch on Windows: out-of-context WinEvent hooks for windows
// created or given a new parent. No DLL goes into other programs; the events
// arrive while the own thread handles its messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowWatch.h"

namespace wendax {

class Win32WindowWatch : public WindowWatch {
 public:
  Win32WindowWatch() = default;
  Win32WindowWatch(const Win32WindowWatch&) = delete;
  Win32WindowWatch& operator=(const Win32WindowWatch&) = delete;
  ~Win32WindowWatch() override;

  bool Start(const std::vector<std::string>& classes) override;
  void Stop() override;
  bool Take(std::vector<Hwnd>* windows) override;
  bool Expecting() override { return !below_.empty(); }
  void SetListener(Listener* listener) override { listener_ = listener; }

  /// Called by the hook for each window it reports, made or given a new
  /// parent.
  void Reported(Hwnd h);

 private:
  void Note(Hwnd h);
  /// Keeps an eye on a window below another parent when it is of interest.
  void KeepAnEye(Hwnd h);
  /// Windows of interest standing below another parent now.
  void FindBelow();

  std::intptr_t hooks_[2] = {};
  Listener* listener_ = nullptr;
  Hwnd noted_[kNotedMax] = {};
  int notedCount_ = 0;
  bool overflow_ = false;
  std::vector<std::string> classes_;
  std::vector<Hwnd> below_;
};

}  // namespace wendax
