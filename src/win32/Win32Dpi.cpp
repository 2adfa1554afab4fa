#include "win32/Win32Dpi.h"

#include <atomic>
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

// A process's system DPI does not change while it runs, and each screen DC
// costs a round trip to the window server.
std::atomic<int> systemDpi{0};

}  // namespace

int SystemDpi() {
  int dpi = systemDpi.load(std::memory_order_relaxed);
  if (dpi > 0) return dpi;
  HDC dc = GetDC(nullptr);
  dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  if (dpi <= 0) return 96;  // asked again next time
  systemDpi.store(dpi, std::memory_order_relaxed);
  return dpi;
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
