// A process that does not answer, as a stopped one: every thread of it
// suspended, from another process. Windows tests only.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

/// Suspends (or resumes) every thread of the process.
inline void SetProcessSuspended(DWORD pid, bool suspend) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Thread32First(snap, &entry); ok; ok = Thread32Next(snap, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    if (HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
      if (suspend)
        SuspendThread(t);
      else
        ResumeThread(t);
      CloseHandle(t);
    }
  }
  CloseHandle(snap);
}
