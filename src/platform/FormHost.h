// Seam over the user-interface toolkit: what the main window's logic needs of
// its window, controls, timer and process. Events flow the other way: the
// host calls the handlers of FormEvents (implemented by frmWendax).
#pragma once
#include <string>

#include "platform/Types.h"

namespace wendax {

// <windows.h> makes MessageBox a macro for MessageBoxW; the member keeps its
// name whatever was included before.
#pragma push_macro("MessageBox")
#undef MessageBox

/// The controls and menu entries the logic addresses, by their names.
enum class Ctl {
  bMaximiere,    // command button
  oAutomatisch,  // check box
  zzWendax,      // the menu
  oOnTop,
  oBottom,
  oKiller,
  oLanguage,
  oUpdates,
};

enum class WindowState { Normal, Minimized, Maximized };

/// Where the own window is laid out, in twips, before the stored place moves it.
constexpr int kDesignLeft = 750;
constexpr int kDesignTop = 1320;

/// A text a control or menu item is laid out with: the host is created with
/// one for each of them, and the logic owns what they say.
struct ControlText {
  Ctl ctl;
  const wchar_t* caption;
  const wchar_t* toolTip;  // nullptr: the control has none
};

/// What the browser-window object needs of the toolkit.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void Beep() = 0;
  /// Runs every user-interface event waiting for the program, then returns.
  virtual void DoEvents() = 0;
  /// Lets ms pass; the program's own and posted messages wait meanwhile, what
  /// other programs send is answered.
  virtual void Pause(unsigned ms) = 0;
};

// What the main window's logic asks of its window toolkit. The state, the
// timer, captions and tool tips are only set: the logic keeps what it set.
class FormHost : public UiServices {
 public:
  // The own window. Positions and sizes are in twips.
  virtual Hwnd WindowHandle() const = 0;
  virtual std::wstring WindowCaption() const = 0;
  virtual double Left() const = 0;
  virtual double Top() const = 0;
  virtual double Width() const = 0;
  /// Moves the window; its size stays.
  virtual void Move(double left, double top) = 0;
  virtual void SetState(WindowState state) = 0;
  /// Takes the window off the screen and the task bar.
  virtual void Hide() = 0;
  /// Gives the keyboard focus to the own window; false when that failed.
  virtual bool Focus() = 0;
  /// Closes the window the ordinary way: the close-request handler runs and,
  /// unless it cancels, the unload handler runs and the window goes away.
  virtual void Unload() = 0;

  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;

  /// The system timer: started afresh with a tick every ms from now, or
  /// stopped with 0. A tick already queued when it stopped is dropped. It
  /// runs with 1000 ms when the window is created.
  virtual void SetTimerInterval(unsigned ms) = 0;

  /// Check marks of the menu items.
  virtual bool Checked(Ctl item) const = 0;
  virtual void SetChecked(Ctl item, bool checked) = 0;
  /// Value of the check box oAutomatisch (0 or 1). Setting it raises no event:
  /// the logic itself runs the click handling when the value changes.
  virtual int CheckBoxValue() const = 0;
  virtual void SetCheckBoxValue(int value) = 0;

  virtual void SetCaption(Ctl ctl, const std::wstring& text) = 0;
  virtual void SetToolTip(Ctl ctl, const std::wstring& text) = 0;

  /// A message box with an OK button; returns when the user closed it.
  virtual void MessageBox(const std::wstring& text, const std::wstring& title) = 0;

  /// The whole argument text after the program's path.
  virtual std::wstring CommandLine() const = 0;
  /// Whether another copy of the program is running in this session.
  virtual bool AnotherCopyRunning() = 0;
  /// Ends the process. The simulated host only records it, so callers return
  /// right after calling it.
  virtual void EndProcess() = 0;
  /// Asks Windows to start the program again, with `arguments` after its path,
  /// when an installer or an update ends it; replaces what was asked before.
  virtual void RegisterRestart(const std::wstring& arguments) = 0;
  /// Takes that request back.
  virtual void UnregisterRestart() = 0;
};

/// How the session's end, or a program's, comes.
enum class SessionEnd {
  CalledOff,   // what was announced does not happen
  ProgramEnd,  // an installer or an update ends the program to replace its files
  Session,     // the user logs off, or Windows shuts down or restarts
};

/// Handlers the host calls; implemented by frmWendax.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void OnLoad() = 0;
  virtual void OnButtonClick() = 0;
  /// The check box's value changed by a user's click (the host has toggled it).
  virtual void OnCheckBoxClick() = 0;
  virtual void OnMenuClick(Ctl item) = 0;
  virtual void OnTimer() = 0;
  /// Returns true to cancel the close.
  virtual bool OnCloseRequest() = 0;
  virtual void OnUnload() = 0;
  /// Announced before the close request and the unload of such an end, and
  /// once more as it comes; or called off.
  virtual void OnSessionEnding(SessionEnd end) {}
};

#pragma pop_macro("MessageBox")

}  // namespace wendax
