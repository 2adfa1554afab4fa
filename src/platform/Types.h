// Plain value types and the few platform constants the logic uses, so that the
// logic never includes <windows.h>. The constants are named after the
// platform's (kSwShowMaximized for SW_SHOWMAXIMIZED) but not as it names them,
// so that its macros cannot clash with them, whatever is included first.
#pragma once
#include <cstdint>

namespace wendax {

/// A window handle as the logic sees it: 32 bits, 0 = none. Exact for window
/// handles on 64-bit Windows too (they are 32-bit values sign-extended).
using Hwnd = std::int32_t;

/// A registry key handle (HKEY). Pointer-sized, since opened keys are real
/// handles; the predefined roots are the sign-extended 32-bit values.
using RegKey = std::intptr_t;

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

namespace win {
// GetWindow
constexpr unsigned kGwHwndNext = 2;
constexpr unsigned kGwChild = 5;
// ShowWindow
constexpr int kSwHide = 0;
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMinimized = 2;
constexpr int kSwShowMaximized = 3;
constexpr int kSwMinimize = 6;
constexpr int kSwRestore = 9;
// SetWindowPos
constexpr Hwnd kHwndTop = 0;
constexpr Hwnd kHwndBottom = 1;
constexpr Hwnd kHwndTopmost = -1;
constexpr Hwnd kHwndNoTopmost = -2;
constexpr unsigned kSwpNoSize = 0x0001;
constexpr unsigned kSwpNoMove = 0x0002;
constexpr unsigned kSwpNoActivate = 0x0010;
// The call returns at once; the window's own thread carries it out.
constexpr unsigned kSwpAsyncWindowPos = 0x4000;
// GetWindowLong
constexpr int kGwlHinstance = -6;
constexpr int kGwlStyle = -16;
constexpr std::uint32_t kWsMinimize = 0x20000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsClipSiblings = 0x04000000;
constexpr std::uint32_t kWsMaximize = 0x01000000;
// Messages
constexpr unsigned kWmNull = 0x0000;
constexpr unsigned kWmClose = 0x0010;
// SendMessageTimeout
constexpr unsigned kSmtoBlock = 0x0001;
constexpr unsigned kSmtoAbortIfHung = 0x0002;
// GetKeyState
constexpr int kVkControl = 0x11;
// Registry
constexpr long kErrorSuccess = 0;
constexpr std::int32_t kHkeyClassesRoot = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kHkeyCurrentUser = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t kHkeyLocalMachine = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t kHkeyUsers = static_cast<std::int32_t>(0x80000003u);
constexpr std::int32_t kHkeyPerformanceData = static_cast<std::int32_t>(0x80000004u);
constexpr std::int32_t kHkeyCurrentConfig = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kHkeyDynData = static_cast<std::int32_t>(0x80000006u);
constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
constexpr std::uint32_t kKeyCreateAll = 0x003F;  // the access the module creates keys with
constexpr std::uint32_t kRegOptionNonVolatile = 0;
constexpr std::uint32_t kRegSz = 1;
// GetFileAttributes
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
}  // namespace win

}  // namespace wendax
