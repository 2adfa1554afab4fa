// The creation watch's platform on Windows: out-of-context WinEvent hooks for
// windows created, given a new parent, shown or renamed, and the questions
// about a window.
// No DLL goes into other programs; the events arrive while the own thread
// handles its messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WatchPlatform.h"

namespace wendax {

class Win32WindowWatch : public WatchPlatform {
 public:
  Win32WindowWatch() = default;
  Win32WindowWatch(const Win32WindowWatch&) = delete;
  Win32WindowWatch& operator=(const Win32WindowWatch&) = delete;
  ~Win32WindowWatch() override;

  bool Hook(Reports* reports) override;
  void Unhook() override;
  int ClassOf(Hwnd h, char* buffer, int size) override;
  Place PlaceOf(Hwnd h) override;
  void OnDesktop(const std::string& cls, std::vector<Hwnd>* windows) override;
  void Below(std::vector<Hwnd>* windows) override;
  std::uint32_t Clock() override;

 private:
  static constexpr int kHooks = 4;
  std::intptr_t hooks_[kHooks] = {};
};

}  // namespace wendax
