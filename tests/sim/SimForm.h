// A simulated form host: keeps every caption, tool tip, check mark, the check
// box's value, the timer and the own window's place, and records what the
// logic showed (message boxes, beeps, focus requests, the end of the process).
// The own window is a top-level window "Wendax" of the own process in the
// SimDesktop, so walks, ShowWindowAsync and SetWindowPos see it; its visibility,
// show state and topmost state live there. It behaves as Win32Form does, and
// the form-host contract tests hold it to that: created hidden, shown after
// the load as the load left it, one close at a time, defaults once gone.
// Its system timer runs on the desktop's clock: ticks come at their simulated
// times, when a test lets time pass.
// Test helpers raise the events a user or the toolkit would raise.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FormHost.h"
#include "sim/SimDesktop.h"

namespace wendax {

class SimForm : public FormHost {
 public:
  // The window's outer width in twips, and the screen's (1024 x 768 pixels
  // at 15 twips per pixel).
  static constexpr double kInitialWidth = 2145;
  static constexpr double kScreenWidth = 15360;
  static constexpr double kScreenHeight = 11520;

  struct MessageBoxRecord {
    std::wstring text, title;
  };

  /// Registers the own window in the desktop; `design`: the texts the
  /// controls and menu items are laid out with.
  SimForm(SimDesktop& desktop, const std::vector<ControlText>& design);

  /// The handlers to raise events on (frmWendax).
  void Attach(FormEvents& events) { events_ = &events; }

  // Events, as the user or the toolkit raises them. None is raised once the
  // window has unloaded or the process has ended.
  /// Runs the load handling, then shows the window for the first time as the
  /// load left it: minimized if it minimized it, not at all if it hid it.
  void Load();
  void ClickButton();
  /// Toggles the value, then raises the click.
  void ClickCheckBox();
  void ClickMenu(Ctl item);
  /// Lets the desktop's time pass up to the timer's next tick and raises it;
  /// false, and no time passes, when no system timer runs.
  bool Tick();
  /// Lets ms pass on the desktop's clock, raising each tick as it falls due,
  /// in order; returns how many came. A tick's handler may let time pass
  /// itself (a pass's waits); a tick that fell due meanwhile comes late, once.
  int RunFor(unsigned ms);
  /// A close request by the user (close box, Alt+F4).
  void Close() {
    if (Live()) Unload();
  }
  /// What an end of session or an installer's Restart Manager sends:
  /// WM_QUERYENDSESSION, then WM_ENDSESSION that ends the program (the
  /// settings are stored even when the close request cancels) or, with
  /// SessionEnd::CalledOff, does not.
  void QueryEndSession(SessionEnd end);
  void EndSession(SessionEnd end);
  /// Runs at the next DoEvents, as a pending event would.
  void Queue(std::function<void()> action) { pending_.push_back(std::move(action)); }

  // Test settings.
  void SetFocusResult(bool ok) { focusResult_ = ok; }
  void SetScreenSize(double width, double height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  void SetWidth(double width) { width_ = width; }
  void SetCommandLine(const std::wstring& text) { commandLine_ = text; }
  void SetAnotherCopyRunning(bool running) { anotherCopy_ = running; }

  // Observations.
  /// Hidden by the logic and not shown again since.
  bool Hidden() const;
  bool Topmost() const;
  bool Unloaded() const { return unloaded_; }
  bool Ended() const { return ended_; }
  int FocusCalls() const { return focusCalls_; }
  int Beeps() const { return beeps_; }
  int DoEventsCalls() const { return doEventsCalls_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  /// Whether a restart is registered, and with what arguments.
  bool RestartRegistered() const { return restartRegistered_; }
  const std::wstring& RestartArguments() const { return restartArguments_; }
  /// Registrations and their withdrawals, in order: "register <arguments>", "unregister".
  const std::vector<std::wstring>& RestartCalls() const { return restartCalls_; }

  // FormHost
  void Beep() override { ++beeps_; }
  void DoEvents() override;
  void Pause(unsigned ms) override;
  Hwnd WindowHandle() const override { return unloaded_ ? 0 : handle_; }
  std::wstring WindowCaption() const override { return unloaded_ ? L"" : L"Wendax"; }
  double Left() const override { return unloaded_ ? 0 : left_; }
  double Top() const override { return unloaded_ ? 0 : top_; }
  double Width() const override { return unloaded_ ? 0 : width_; }
  void Move(double left, double top) override;
  WindowState State() const;
  void SetState(WindowState state) override;
  void Hide() override;
  bool Focus() override;
  void Unload() override;
  double ScreenWidth() const override { return screenWidth_; }
  double ScreenHeight() const override { return screenHeight_; }
  /// 0 while no system timer runs.
  unsigned TimerInterval() const { return unloaded_ ? 0 : interval_; }
  void SetTimerInterval(unsigned ms) override;
  /// Each period asked of the system timer, in order; 0 stopped it.
  const std::vector<unsigned>& TimerRequests() const { return timerRequests_; }
  /// Milliseconds until the next tick is due (0: due now); -1 when none is planned.
  long NextTickIn() const;
  bool Checked(Ctl item) const override;
  void SetChecked(Ctl item, bool checked) override;
  int CheckBoxValue() const override { return unloaded_ ? 0 : checkBoxValue_; }
  /// A check box is ticked or clear: any value but 0 ticks it.
  void SetCheckBoxValue(int value) override {
    if (!unloaded_) checkBoxValue_ = value != 0 ? 1 : 0;
  }
  std::wstring Caption(Ctl ctl) const;
  void SetCaption(Ctl ctl, const std::wstring& text) override {
    if (!unloaded_) captions_[ctl] = text;
  }
  std::wstring ToolTip(Ctl ctl) const;
  void SetToolTip(Ctl ctl, const std::wstring& text) override;
  void MessageBox(const std::wstring& text, const std::wstring& title) override;
  std::wstring CommandLine() const override { return commandLine_; }
  bool AnotherCopyRunning() override { return anotherCopy_; }
  void EndProcess() override { ended_ = true; }
  void RegisterRestart(const std::wstring& arguments) override;
  void UnregisterRestart() override;

 private:
  bool Live() const { return events_ && !unloaded_ && !ended_; }
  /// The own window's entry in the desktop, while it exists.
  SimWindow* OwnWindow() const;
  bool TickDueBy(std::uint32_t time) const;
  /// Raises the tick that is due; the clock stands at its time, or later.
  void RaiseTick();

  SimDesktop& desktop_;
  FormEvents* events_ = nullptr;
  Hwnd handle_ = 0;

  double left_ = kDesignLeft, top_ = kDesignTop, width_ = kInitialWidth;
  double screenWidth_ = kScreenWidth, screenHeight_ = kScreenHeight;
  WindowState state_ = WindowState::Normal;  // once the own window is gone
  bool loaded_ = false;                      // the load handling has run: the window was shown
  bool hiddenByLoad_ = false;
  bool hidden_ = false;
  bool closing_ = false;  // a close request is being decided
  unsigned interval_ = 0;
  std::vector<unsigned> timerRequests_;
  bool tickPlanned_ = false;
  std::uint32_t tickDue_ = 0;  // on the desktop's clock
  int checkBoxValue_ = 0;
  std::map<Ctl, bool> checked_;
  std::map<Ctl, std::wstring> captions_;
  std::map<Ctl, std::wstring> toolTips_;

  bool focusResult_ = true;
  std::wstring commandLine_;
  bool anotherCopy_ = false;
  bool unloaded_ = false;
  bool ended_ = false;

  bool restartRegistered_ = false;
  std::wstring restartArguments_;
  std::vector<std::wstring> restartCalls_;

  std::vector<std::function<void()>> pending_;
  std::vector<MessageBoxRecord> messageBoxes_;
  int focusCalls_ = 0;
  int beeps_ = 0;
  int doEventsCalls_ = 0;
};

}  // namespace wendax
