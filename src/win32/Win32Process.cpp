#include "win32/Win32Process.h"

namespace wendax {
namespace {

// One per session: a second start finds it and hands over to the running copy.
const wchar_t kMutexName[] = L"Local\\Wendax.Running.{6f3d2a8e-41c7-4b95-9e0a-c2d7b85f1e34}";

}  // namespace

Win32Process::~Win32Process() {
  if (mutex_) CloseHandle(mutex_);
}

std::wstring Win32Process::ArgumentsOf(const wchar_t* commandLine) {
  if (!commandLine) return std::wstring();
  const wchar_t* p = commandLine;
  if (*p == L'"') {
    for (++p; *p && *p != L'"'; ++p) {
    }
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

std::wstring Win32Process::CommandLine() const { return ArgumentsOf(GetCommandLineW()); }

bool Win32Process::AnotherCopyRunning() {
  if (!mutexAsked_) {
    mutexAsked_ = true;
    // Held for the life of the process; the system drops it when the process ends.
    mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
    // Without the guard (another program holds the name as another kind of
    // object, or a copy of another account denies access) a copy may run:
    // the search for its window decides.
    anotherCopy_ = !mutex_ || GetLastError() == ERROR_ALREADY_EXISTS;
  }
  return anotherCopy_;
}

void Win32Process::End() { ExitProcess(0); }

namespace {

// Vista's calls are looked up when needed, so that the program still loads on
// Windows 2000 and XP.
template <typename Fn>
Fn Kernel32(const char* name) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  FARPROC p = kernel ? GetProcAddress(kernel, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
}

// Not after a crash or a hang (Windows would ask the user), nor after the
// restart of the computer that an update makes: the start at logon starts
// Wendax then, and a second copy would bring the hidden one up.
const DWORD kRestartNoCrash = 1, kRestartNoHang = 2, kRestartNoReboot = 8;
const DWORD kRestartFlags = kRestartNoCrash | kRestartNoHang | kRestartNoReboot;

}  // namespace

void Win32Process::RegisterRestart(const std::wstring& arguments) {
  using Register = HRESULT(WINAPI*)(PCWSTR, DWORD);
  if (auto call = Kernel32<Register>("RegisterApplicationRestart"))
    call(arguments.empty() ? nullptr : arguments.c_str(), kRestartFlags);
}

void Win32Process::UnregisterRestart() {
  using Unregister = HRESULT(WINAPI*)();
  if (auto call = Kernel32<Unregister>("UnregisterApplicationRestart")) call();
}

}  // namespace wendax
