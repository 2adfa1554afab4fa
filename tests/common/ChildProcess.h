// Starting a helper process that talks through pipes, for the Windows tests
// and benchmarks: its stdin and stdout are pipes to the caller, its stderr is
// the caller's.
#pragma once
#include <windows.h>

#include <string>
#include <type_traits>

namespace testproc {

inline BOOL CreateProcessOf(const char* exe, char* line, BOOL inherit, DWORD flags,
                            STARTUPINFOA* si, PROCESS_INFORMATION* pi) {
  return CreateProcessA(exe, line, nullptr, nullptr, inherit, flags, nullptr, nullptr, si, pi);
}
inline BOOL CreateProcessOf(const wchar_t* exe, wchar_t* line, BOOL inherit, DWORD flags,
                            STARTUPINFOW* si, PROCESS_INFORMATION* pi) {
  return CreateProcessW(exe, line, nullptr, nullptr, inherit, flags, nullptr, nullptr, si, pi);
}

/// Starts `commandLine` (`exe`, when not null, names the program file). With
/// `pipes`, *toChild writes to its stdin and *fromChild reads its stdout; the
/// child does not inherit these ends. Both are null without pipes and when
/// the start failed. `flags` as CreateProcess takes them (CREATE_SUSPENDED).
template <typename Char>
bool StartChild(const Char* exe, std::basic_string<Char> commandLine, bool pipes,
                PROCESS_INFORMATION* pi, HANDLE* toChild, HANDLE* fromChild, DWORD flags = 0) {
  std::conditional_t<sizeof(Char) == 1, STARTUPINFOA, STARTUPINFOW> si = {};
  si.cb = sizeof si;
  HANDLE childIn = nullptr, childOut = nullptr;
  *toChild = *fromChild = nullptr;
  bool ok = true;
  if (pipes) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    ok = CreatePipe(&childIn, toChild, &sa, 0) && CreatePipe(fromChild, &childOut, &sa, 0);
    if (ok) {
      SetHandleInformation(*toChild, HANDLE_FLAG_INHERIT, 0);
      SetHandleInformation(*fromChild, HANDLE_FLAG_INHERIT, 0);
      si.dwFlags = STARTF_USESTDHANDLES;
      si.hStdInput = childIn;
      si.hStdOutput = childOut;
      si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
  }
  ok = ok && CreateProcessOf(exe, &commandLine[0], pipes, flags, &si, pi);
  for (HANDLE h : {childIn, childOut})
    if (h) CloseHandle(h);
  if (!ok) {
    for (HANDLE* h : {toChild, fromChild}) {
      if (*h) CloseHandle(*h);
      *h = nullptr;
    }
  }
  return ok;
}

}  // namespace testproc
