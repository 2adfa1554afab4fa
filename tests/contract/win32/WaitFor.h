// Waiting in the Windows contract tests: windows of another process change
// state on their own threads, so a test polls with a deadline, never sleeps
// a fixed time.
#pragma once
#include <windows.h>

/// Polls cond every 20 ms until it holds or the deadline passes; true when it held.
template <typename Cond>
bool WaitFor(Cond cond, DWORD deadlineMs = 15000) {
  const DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start > deadlineMs) return false;
    Sleep(20);
  }
  return true;
}
