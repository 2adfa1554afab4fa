// Seam over the window manager (user32, ANSI forms) and the kernel32 calls
// the logic needs; paths cross in Unicode, since a profile or folder name may
// lie outside the ANSI code page. Each member is one platform call with the
// platform's argument shapes; buffer limits and NUL handling stay with the
// caller, as on Windows.
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace wendax {

class WindowManager {
 public:
  virtual ~WindowManager() = default;

  /// The desktop window, whose children are the top-level windows.
  virtual Hwnd GetDesktopWindow() = 0;
  /// GW_CHILD: first child (top of its Z-order); GW_HWNDNEXT: the sibling just
  /// below. 0 when there is none or the handle is invalid.
  virtual Hwnd GetWindow(Hwnd hwnd, unsigned cmd) = 0;
  /// Copies at most maxCount-1 bytes and a NUL; returns the count copied, 0 on
  /// failure.
  virtual int GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) = 0;
  virtual int GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) = 0;
  /// Outer rectangle in screen pixels; on failure *rect is left untouched.
  virtual bool GetWindowRect(Hwnd hwnd, Rect* rect) = 0;
  virtual bool IsIconic(Hwnd hwnd) = 0;
  virtual bool IsWindowVisible(Hwnd hwnd) = 0;
  /// Non-zero when maximized (not while minimized, whatever it restores to).
  virtual bool IsZoomed(Hwnd hwnd) = 0;
  /// ShowWindow that returns at once; the window's thread shows the window
  /// when it runs (again). The program has no use for the waiting form.
  virtual bool ShowWindowAsync(Hwnd hwnd, int cmdShow) = 0;
  /// With SWP_ASYNCWINDOWPOS it returns at once, as ShowWindowAsync does.
  virtual bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                            unsigned flags) = 0;
  virtual bool PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
  /// True when the window's thread answered within timeoutMs.
  virtual bool SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                   std::intptr_t lParam, unsigned flags, unsigned timeoutMs,
                                   std::uintptr_t* result) = 0;
  virtual std::int16_t GetKeyState(int virtualKey) = 0;

  // kernel32
  /// Milliseconds since the system started, wrapping after 49.7 days.
  virtual std::uint32_t GetTickCount() = 0;

  // What clsWindowList::Module asks, and nothing else does.
  /// Returns the thread id; stores the process id when processId is not null.
  virtual std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) = 0;
  virtual std::uint32_t GetCurrentProcessId() = 0;
  /// Pointer-wide, as GetWindowLongPtrA, so that an instance handle fits on
  /// 64-bit Windows; only GWL_HINSTANCE is used. 0 on failure.
  virtual std::intptr_t GetWindowLongA(Hwnd hwnd, int index) = 0;
  /// Copies a name that fits with a NUL and returns its count; one that does
  /// not fit is cut and returns size (with or without a NUL at size-1, by
  /// the version of Windows). 0 on failure.
  virtual std::uint32_t GetModuleFileNameA(std::intptr_t module, char* buffer,
                                           std::uint32_t size) = 0;

  /// As GetModuleFileNameA; size counts UTF-16 units, as on Windows (a
  /// character outside the BMP takes two), the count wchar_t.
  virtual std::uint32_t GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                           std::uint32_t size) = 0;
  /// The file's attributes; kInvalidFileAttributes when there is no such file
  /// or folder.
  virtual std::uint32_t GetFileAttributesW(const wchar_t* fileName) = 0;
};

}  // namespace wendax
