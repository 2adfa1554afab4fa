#include "win32/Win32Dpi.h"

#include <cmath>

namespace wendax {
namespace {

template <typename Fn>
Fn User32Function(const char* name) {
  // Newer than the oldest Windows this runs on, so looked up at run time.
  FARPROC p = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
}

// Looked up once at start-up: function-local statics would need the C++
// runtime's thread-safe guard, which brings the threads library along.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
const GetDpiForWindowFn getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
const AdjustForDpiFn adjustForDpi = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");

}  // namespace

int SystemDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
  const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0;
  return dpi ? static_cast<int>(dpi) : SystemDpi();
}

void AdjustRectForDpi(RECT* rect, DWORD style, DWORD exStyle, bool menu, int dpi) {
  if (adjustForDpi)
    adjustForDpi(rect, style, menu, exStyle, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(rect, style, menu, exStyle);
}

double ScreenPxToTwips(int px) { return px * 1440.0 / SystemDpi(); }

int ScreenTwipsToPx(double twips) {
  if (!std::isfinite(twips)) return 0;
  const double px = twips * SystemDpi() / 1440.0;
  // Far beyond any screen, and still inside what SetWindowPos accepts.
  if (px > 1e6) return 1000000;
  if (px < -1e6) return -1000000;
  return static_cast<int>(std::lround(px));
}

}  // namespace wendax
