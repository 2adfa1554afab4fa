// A form host as the contract tests see it: the host, laid out with the
// program's design texts, the window manager through which other programs see
// its window, and what the platform does of its own accord (the load and the
// first showing, a close request from outside, the timer's ticks).
// Implemented once over SimForm and once over the real
// Win32Form. The frmWendax unit tests stand on SimForm behaving as Win32Form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormHost.h"
#include "platform/WindowManager.h"

namespace wendax {

class FormBackend {
 public:
  virtual ~FormBackend() = default;
  virtual FormHost& Host() = 0;
  /// What the host was set to, read back.
  virtual WindowState State() = 0;
  /// A system timer runs.
  virtual bool TimerRunning() = 0;
  /// Each period the host has asked of its system timer, in order, as the
  /// system was asked (SetTimer; 0: KillTimer). A request starts the period
  /// afresh.
  virtual std::vector<unsigned> TimerRequests() = 0;
  virtual std::wstring Caption(Ctl ctl) = 0;
  virtual std::wstring ToolTip(Ctl ctl) = 0;
  /// Sees the host's window as another program does.
  virtual WindowManager& Wm() = 0;

  /// The load handling, then the first showing; as at the program's start.
  virtual void Load() = 0;
  /// A close request from outside the program (the close box).
  virtual void RequestClose() = 0;
  /// What Windows sends when the session ends or an installer's Restart
  /// Manager ends the program: the question, then the end (or, with
  /// SessionEnd::CalledOff, the end called off).
  virtual void QueryEndSession(SessionEnd end) = 0;
  virtual void EndSession(SessionEnd end) = 0;
  /// Lets time pass until the timer's next tick has reached the handler, and
  /// says whether it did; false at once when no system timer runs.
  virtual bool TickComes() = 0;
};

/// The backend raises its events on `events`.
std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events);

}  // namespace wendax
