// The UserActs seam on raw input: the keyboard's and the mouse's reports
// come to a message-only window of the thread that starts the hearing, also
// while another program is in front. They are posted to it, so nobody's
// input waits for this thread, whatever it is doing.
#pragma once
#include <windows.h>

#include "platform/UserActs.h"

namespace wendax {

class Win32UserActs : public UserActs {
 public:
  Win32UserActs() = default;
  Win32UserActs(const Win32UserActs&) = delete;
  Win32UserActs& operator=(const Win32UserActs&) = delete;
  ~Win32UserActs() override;
  bool Start() override;
  void Stop() override;
  bool ActedSince(std::uint32_t time) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Heard(HRAWINPUT input, DWORD time);

  HWND hwnd_ = nullptr;
  bool hearing_ = false;
  bool acted_ = false;
  DWORD last_ = 0;  // when the latest act came
};

}  // namespace wendax
