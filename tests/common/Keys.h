// Keys as a user presses them: through the system's input queue, to the
// window in the foreground. Shared by the Windows and end-to-end tests.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <vector>

#include "WaitUntil.h"

namespace testkeys {

/// Brings `window` to the foreground and waits until it is there (at most
/// `timeoutMs`, answering this thread's messages meanwhile).
inline bool Foreground(HWND window, DWORD timeoutMs = 5000) {
  return testwait::WaitUntil(
      [&] {
        if (GetForegroundWindow() == window) return true;
        SetForegroundWindow(window);
        return false;
      },
      timeoutMs);
}

/// The window that has the keyboard focus on the thread of `window`, which may
/// be another process's.
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                            : nullptr;
}

/// Presses the keys of a chord in order and lets them go in reverse order:
/// {VK_MENU, 'X'} is Alt+X. False when the system took not every event.
inline bool Press(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  for (WORD vk : chord) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    inputs.push_back(in);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = *--it;
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  const UINT n = static_cast<UINT>(inputs.size());
  return SendInput(n, inputs.data(), sizeof(INPUT)) == n;
}

}  // namespace testkeys
