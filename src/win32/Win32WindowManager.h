// The WindowManager seam on the real window manager: each member is one
// user32 or kernel32 call in its ANSI form, the path calls in their Unicode form.
#pragma once
#include "platform/WindowManager.h"

namespace wendax {

class Win32WindowManager : public WindowManager {
 public:
  Hwnd GetDesktopWindow() override;
  Hwnd GetWindow(Hwnd hwnd, unsigned cmd) override;
  int GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) override;
  int GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) override;
  bool GetWindowRect(Hwnd hwnd, Rect* rect) override;
  bool IsIconic(Hwnd hwnd) override;
  bool IsWindowVisible(Hwnd hwnd) override;
  bool IsZoomed(Hwnd hwnd) override;
  bool ShowWindowAsync(Hwnd hwnd, int cmdShow) override;
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                    unsigned flags) override;
  std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) override;
  std::intptr_t GetWindowLongA(Hwnd hwnd, int index) override;
  bool PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  bool SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                           unsigned flags, unsigned timeoutMs, std::uintptr_t* result) override;
  std::int16_t GetKeyState(int virtualKey) override;
  std::uint32_t GetCurrentProcessId() override;
  std::uint32_t GetTickCount() override;
  std::uint32_t GetModuleFileNameA(std::intptr_t module, char* buffer, std::uint32_t size) override;
  std::uint32_t GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                   std::uint32_t size) override;
  std::uint32_t GetFileAttributesW(const wchar_t* fileName) override;
};

}  // namespace wendax
