// Waiting in the Windows tests: windows of another process change state on
// their own threads, so a test polls with a deadline and never sleeps a fixed
// time. Shared by the contract, Windows and end-to-end tests.
#pragma once
#include <windows.h>

#include <functional>

namespace testwait {

/// Lets `ms` pass while dispatching the messages sent to this thread. Wine gives
/// a thread that used the window manager a queue (and an IME window) that other
/// programs' broadcasts wait for; Wine's browser makes one at start.
inline void Pump(DWORD ms) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

/// Lets `ms` pass and leaves this thread's messages waiting: for a test that
/// must not run its own windows' events before it says so.
inline void Rest(DWORD ms) { ::Sleep(ms); }

/// Polls `cond` every 20 ms until it holds or `timeoutMs` has passed; true when
/// it held. `between` spends the time between two polls (Pump or Rest, or the
/// caller's own message loop).
inline bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 5000,
                      const std::function<void(DWORD)>& between = Pump) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cond()) return true;
    if (GetTickCount64() >= deadline) return false;
    between(20);
  }
}

}  // namespace testwait
