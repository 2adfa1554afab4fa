#include "win32/Win32WindowManager.h"

#include <windows.h>

namespace wendax {

namespace {
// Window handles are 32-bit values, sign-extended on 64-bit Windows, so the
// round trip through Hwnd is exact; the HWND_* pseudo-handles too.
HWND ToHwnd(Hwnd h) { return static_cast<HWND>(LongToHandle(h)); }
Hwnd FromHwnd(HWND h) { return static_cast<Hwnd>(HandleToLong(h)); }

}  // namespace

Hwnd Win32WindowManager::GetDesktopWindow() { return FromHwnd(::GetDesktopWindow()); }

Hwnd Win32WindowManager::GetWindow(Hwnd hwnd, unsigned cmd) {
  return FromHwnd(::GetWindow(ToHwnd(hwnd), cmd));
}

int Win32WindowManager::GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) {
  return ::GetWindowTextA(ToHwnd(hwnd), buffer, maxCount);
}

int Win32WindowManager::GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) {
  return ::GetClassNameA(ToHwnd(hwnd), buffer, maxCount);
}

bool Win32WindowManager::GetWindowRect(Hwnd hwnd, Rect* rect) {
  RECT r;
  if (!::GetWindowRect(ToHwnd(hwnd), &r)) return false;
  *rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool Win32WindowManager::IsIconic(Hwnd hwnd) { return ::IsIconic(ToHwnd(hwnd)) != 0; }

bool Win32WindowManager::IsWindowVisible(Hwnd hwnd) { return ::IsWindowVisible(ToHwnd(hwnd)) != 0; }

bool Win32WindowManager::IsZoomed(Hwnd hwnd) { return ::IsZoomed(ToHwnd(hwnd)) != 0; }

bool Win32WindowManager::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  return ::ShowWindowAsync(ToHwnd(hwnd), cmdShow) != 0;
}

bool Win32WindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                      unsigned flags) {
  return ::SetWindowPos(ToHwnd(hwnd), ToHwnd(insertAfter), x, y, cx, cy, flags) != 0;
}

std::uint32_t Win32WindowManager::GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) {
  DWORD pid = 0;
  const DWORD tid = ::GetWindowThreadProcessId(ToHwnd(hwnd), &pid);
  if (processId) *processId = pid;
  return tid;
}

// GetWindowLongPtrA is GetWindowLongA itself on 32-bit Windows (a macro).
std::intptr_t Win32WindowManager::GetWindowLongA(Hwnd hwnd, int index) {
  return ::GetWindowLongPtrA(ToHwnd(hwnd), index);
}

bool Win32WindowManager::PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  return ::PostMessageA(ToHwnd(hwnd), msg, wParam, lParam) != 0;
}

bool Win32WindowManager::SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                             std::intptr_t lParam, unsigned flags,
                                             unsigned timeoutMs, std::uintptr_t* result) {
  DWORD_PTR answer = 0;
  const LRESULT ok =
      ::SendMessageTimeoutA(ToHwnd(hwnd), msg, wParam, lParam, flags, timeoutMs, &answer);
  if (result) *result = answer;
  return ok != 0;
}

std::int16_t Win32WindowManager::GetKeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

std::uint32_t Win32WindowManager::GetCurrentProcessId() { return ::GetCurrentProcessId(); }

std::uint32_t Win32WindowManager::GetTickCount() { return ::GetTickCount(); }

std::uint32_t Win32WindowManager::GetModuleFileNameA(std::intptr_t module, char* buffer,
                                                     std::uint32_t size) {
  return ::GetModuleFileNameA(reinterpret_cast<HMODULE>(module), buffer, size);
}

std::uint32_t Win32WindowManager::GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                                     std::uint32_t size) {
  return ::GetModuleFileNameW(reinterpret_cast<HMODULE>(module), buffer, size);
}

std::uint32_t Win32WindowManager::GetFileAttributesW(const wchar_t* fileName) {
  return ::GetFileAttributesW(fileName);
}

}  // namespace wendax
