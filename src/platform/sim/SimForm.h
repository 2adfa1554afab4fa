// A simulated form host: keeps every caption, tool tip, check mark, the check
// box's value, the timer and the own window's place and state, and records
// what the logic showed (message boxes, beeps, focus requests, the end of the
// process). The own window is a top-level window "Wendax" of the own process in
// the SimDesktop, so walks and SetWindowPos see it; its topmost state lives
// there. Test helpers raise the events a user or the toolkit would raise.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FormHost.h"
#include "platform/sim/SimDesktop.h"

namespace wendax {

class SimForm : public FormHost {
 public:
  // The window's design place and outer width in twips (1024 x 768 pixels at
  // 15 twips per pixel for the screen).
  static constexpr double kInitialLeft = 750;
  static constexpr double kInitialTop = 1320;
  static constexpr double kInitialWidth = 2145;
  static constexpr double kScreenWidth = 15360;
  static constexpr double kScreenHeight = 11520;

  struct MessageBoxRecord {
    std::wstring text, title;
  };

  /// Registers the own window in the desktop, with the German design texts.
  explicit SimForm(SimDesktop& desktop);

  /// The handlers to raise events on (frmWendax).
  void Attach(FormEvents& events) { events_ = &events; }

  // Events, as the user or the toolkit raises them. None is raised once the
  // window has unloaded or the process has ended.
  void Load();
  void ClickButton();
  /// Toggles the value, then raises the click.
  void ClickCheckBox();
  void ClickMenu(Ctl item);
  /// Raises the tick only while the timer is enabled and not paused (a pause
  /// ends when the desktop notes a window after it began, as the real
  /// watch's wake-up does); true when it did.
  bool Tick();
  /// A close request by the user (close box, Alt+F4).
  void Close() {
    if (Live()) Unload();
  }
  /// Runs at the next DoEvents, as a pending event would.
  void Queue(std::function<void()> action) { pending_.push_back(std::move(action)); }

  // Test settings.
  void SetFocusResult(bool ok) { focusResult_ = ok; }
  void SetScreenSize(double width, double height) { screenWidth_ = width; screenHeight_ = height; }
  void SetWidth(double width) { width_ = width; }
  void SetCommandLine(const std::wstring& text) { commandLine_ = text; }
  void SetAnotherCopyRunning(bool running) { anotherCopy_ = running; }

  // Observations.
  bool Hidden() const { return hidden_; }
  bool Topmost() const;
  bool Unloaded() const { return unloaded_; }
  bool Ended() const { return ended_; }
  int FocusCalls() const { return focusCalls_; }
  int Beeps() const { return beeps_; }
  int DoEventsCalls() const { return doEventsCalls_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }

  // FormHost
  void Beep() override { ++beeps_; }
  void DoEvents() override;
  Hwnd WindowHandle() const override { return handle_; }
  std::wstring WindowCaption() const override { return L"Wendax"; }
  double Left() const override { return left_; }
  double Top() const override { return top_; }
  double Width() const override { return width_; }
  void Move(double left, double top) override;
  WindowState State() const override { return state_; }
  void SetState(WindowState state) override;
  void Hide() override;
  bool Focus() override;
  void Unload() override;
  double ScreenWidth() const override { return screenWidth_; }
  double ScreenHeight() const override { return screenHeight_; }
  bool TimerEnabled() const override { return timerEnabled_; }
  void SetTimerEnabled(bool enabled) override {
    if (enabled && !timerEnabled_) timerIdle_ = false;
    timerEnabled_ = enabled;
  }
  void SetTimerIdle(bool idle) override {
    if (!timerEnabled_) return;
    timerIdle_ = idle;
    idleSinceNote_ = desktop_.NotesMade();
  }
  /// Whether the ticks pause until the desktop notes a new window.
  bool TimerIdle() const { return timerIdle_; }
  bool Checked(Ctl item) const override;
  void SetChecked(Ctl item, bool checked) override { checked_[item] = checked; }
  int CheckBoxValue() const override { return checkBoxValue_; }
  void SetCheckBoxValue(int value) override { checkBoxValue_ = value; }
  std::wstring Caption(Ctl ctl) const override;
  void SetCaption(Ctl ctl, const std::wstring& text) override { captions_[ctl] = text; }
  std::wstring ToolTip(Ctl ctl) const override;
  void SetToolTip(Ctl ctl, const std::wstring& text) override { toolTips_[ctl] = text; }
  void MessageBox(const std::wstring& text, const std::wstring& title) override;
  std::wstring CommandLine() const override { return commandLine_; }
  bool AnotherCopyRunning() override { return anotherCopy_; }
  void EndProcess() override { ended_ = true; }

 private:
  bool Live() const { return events_ && !unloaded_ && !ended_; }
  /// The own window's entry in the desktop, while it exists.
  SimWindow* OwnWindow() const;

  SimDesktop& desktop_;
  FormEvents* events_ = nullptr;
  Hwnd handle_ = 0;

  double left_ = kInitialLeft, top_ = kInitialTop, width_ = kInitialWidth;
  double screenWidth_ = kScreenWidth, screenHeight_ = kScreenHeight;
  WindowState state_ = WindowState::Normal;
  bool hidden_ = false;
  bool timerEnabled_ = true;  // on when the window is created
  bool timerIdle_ = false;
  std::size_t idleSinceNote_ = 0;  // a note after this one ends the pause
  int checkBoxValue_ = 0;
  std::map<Ctl, bool> checked_;
  std::map<Ctl, std::wstring> captions_;
  std::map<Ctl, std::wstring> toolTips_;

  bool focusResult_ = true;
  std::wstring commandLine_;
  bool anotherCopy_ = false;
  bool unloaded_ = false;
  bool ended_ = false;

  std::vector<std::function<void()>> pending_;
  std::vector<MessageBoxRecord> messageBoxes_;
  int focusCalls_ = 0;
  int beeps_ = 0;
  int doEventsCalls_ = 0;
};

}  // namespace wendax
