// Plain value types and the few platform constants the logic uses, so that the
// logic never includes <windows.h>.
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
constexpr unsigned GW_HWNDNEXT = 2;
constexpr unsigned GW_CHILD = 5;
// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
// SetWindowPos
constexpr Hwnd HWND_TOP = 0;
constexpr Hwnd HWND_BOTTOM = 1;
constexpr Hwnd HWND_TOPMOST = -1;
constexpr Hwnd HWND_NOTOPMOST = -2;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
// The call returns at once; the window's own thread carries it out.
constexpr unsigned SWP_ASYNCWINDOWPOS = 0x4000;
// GetWindowLong
constexpr int GWL_HINSTANCE = -6;
// Messages
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CLOSE = 0x0010;
// SendMessageTimeout
constexpr unsigned SMTO_ABORTIFHUNG = 0x0002;
// GetKeyState
constexpr int VK_CONTROL = 0x11;
// Registry
constexpr long ERROR_SUCCESS = 0;
constexpr std::int32_t HKEY_CLASSES_ROOT = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t HKEY_CURRENT_USER = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t HKEY_USERS = static_cast<std::int32_t>(0x80000003u);
constexpr std::int32_t HKEY_PERFORMANCE_DATA = static_cast<std::int32_t>(0x80000004u);
constexpr std::int32_t HKEY_CURRENT_CONFIG = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t HKEY_DYN_DATA = static_cast<std::int32_t>(0x80000006u);
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_CREATE_ALL = 0x003F;  // the access the module creates keys with
constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
constexpr std::uint32_t REG_SZ = 1;
}  // namespace win

}  // namespace wendax
