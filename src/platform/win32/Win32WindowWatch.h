// The creation watch on Windows: out-of-context WinEvent hooks for windows
// created or given a new parent. No DLL goes into other programs; the events
// arrive while the own thread handles its messages.
#pragma once
#include <cstdint>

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

  /// Called by the hook for each top-level window it reports.
  void Noted(Hwnd h);

 private:

  std::intptr_t hooks_[2] = {};
  Listener* listener_ = nullptr;
  Hwnd noted_[kNotedMax] = {};
  int notedCount_ = 0;
  bool overflow_ = false;
};

}  // namespace wendax
