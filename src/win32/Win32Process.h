// The process services the main window's logic asks its host for: the
// command line, whether another copy runs in this session, the end of the
// process, and its restart after an installer or an update ended it.
#pragma once
#include <string>

#include <windows.h>

namespace wendax {

class Win32Process {
 public:
  Win32Process() = default;
  ~Win32Process();
  Win32Process(const Win32Process&) = delete;
  Win32Process& operator=(const Win32Process&) = delete;

  /// What follows the program's path in a command line, leading blanks removed.
  static std::wstring ArgumentsOf(const wchar_t* commandLine);
  /// The own command line's arguments.
  std::wstring CommandLine() const;
  /// Asked once: the answer and the guard it took hold for the process.
  bool AnotherCopyRunning();
  void End();
  /// RegisterApplicationRestart, for an end by an installer or an update only.
  /// Windows before Vista has none: then nothing happens.
  static void RegisterRestart(const std::wstring& arguments);
  static void UnregisterRestart();

 private:
  HANDLE mutex_ = nullptr;
  bool mutexAsked_ = false;
  bool anotherCopy_ = false;
};

}  // namespace wendax
