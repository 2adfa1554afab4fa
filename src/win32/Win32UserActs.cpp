#include "win32/Win32UserActs.h"

#include <windows.h>

namespace wendax {

namespace {

// The hooks' procedures are plain functions: what they hear is kept here.
HHOOK g_keys = nullptr;
HHOOK g_mouse = nullptr;
DWORD g_last = 0;
bool g_acted = false;

void Acted() {
  g_last = GetTickCount();
  g_acted = true;
}

LRESULT CALLBACK OnKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) Acted();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A move of the pointer restores no window, and one comes whenever a window
// changes (Wine), at a place that need not be the pointer's.
LRESULT CALLBACK OnMouse(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam != WM_MOUSEMOVE) Acted();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool Win32UserActs::Start() {
  if (g_keys) return true;
  const HINSTANCE self = GetModuleHandleW(nullptr);
  g_keys = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, self, 0);
  g_mouse = SetWindowsHookExW(WH_MOUSE_LL, OnMouse, self, 0);
  if (!g_keys || !g_mouse) {
    Stop();
    return false;
  }
  g_acted = false;
  return true;
}

void Win32UserActs::Stop() {
  if (g_keys) UnhookWindowsHookEx(g_keys);
  if (g_mouse) UnhookWindowsHookEx(g_mouse);
  g_keys = g_mouse = nullptr;
}

bool Win32UserActs::ActedSince(std::uint32_t time) {
  if (!g_keys) return true;
  return g_acted && static_cast<std::int32_t>(g_last - time) >= 0;
}

}  // namespace wendax
