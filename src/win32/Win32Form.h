// The real main window: one top-level window with the command button, the
// automatic check box, the options menu, tool tips and the timer. Its message
// handlers only decode messages and hand them to the FormEvents (frmWendax).
// Its making and closing are in Win32Form.cpp, its messages in
// Win32FormMessages.cpp, its place and show state in Win32FormPlace.cpp, its
// size, fonts and icons for its DPI in Win32FormLayout.cpp, and its controls
// and menu in Win32FormControls.cpp; it converts with Win32Dpi and hands the
// process services to Win32Process.
#pragma once
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "platform/FormHost.h"
#include "win32/Win32Dpi.h"
#include "win32/Win32Process.h"
// FormHost::MessageBox is a member name here, not the A/W macro.
#undef MessageBox

namespace wendax {

class Win32Form final : public FormHost {
 public:
  /// `design`: the texts the controls and menu items are laid out with.
  Win32Form(HINSTANCE instance, std::vector<ControlText> design);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  /// Who hears the window's events; set before Create.
  void SetEvents(FormEvents& events) { events_ = &events; }
  /// Creates the window hidden, with its controls, menu, small icon and a
  /// running timer. False when the window could not be made.
  bool Create();
  /// Runs the load handling, then shows the window for the first time, as the
  /// load left it: minimized if it minimized it, not at all if it hid or
  /// unloaded it, and then gives it its large icon and makes the tool tips.
  /// cmdShow is how the launcher asked for a normal window.
  void Load(int cmdShow = SW_SHOWNORMAL);
  /// Runs the message loop until the window is gone and returns the exit
  /// code of its WM_QUIT. Another program's WM_QUIT is dropped.
  int Run();

  /// The window, or nullptr once it is destroyed.
  HWND Handle() const { return hwnd_; }
  /// The command id the control or menu item sends in WM_COMMAND.
  static int CommandId(Ctl ctl);

  // FormHost
  Hwnd WindowHandle() const override;
  std::wstring WindowCaption() const override;
  double Left() const override;
  double Top() const override;
  double Width() const override;
  void Move(double left, double top) override;
  WindowState State() const;
  void SetState(WindowState state) override;
  void Hide() override;
  bool Focus() override;
  void Unload() override;
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  /// 0 while no system timer runs.
  unsigned TimerInterval() const { return interval_; }
  void SetTimerInterval(unsigned ms) override;
  bool Checked(Ctl item) const override;
  void SetChecked(Ctl item, bool checked) override;
  int CheckBoxValue() const override;
  void SetCheckBoxValue(int value) override;
  std::wstring Caption(Ctl ctl) const;
  void SetCaption(Ctl ctl, const std::wstring& text) override;
  std::wstring ToolTip(Ctl ctl) const;
  void SetToolTip(Ctl ctl, const std::wstring& text) override;
  void MessageBox(const std::wstring& text, const std::wstring& title) override;
  std::wstring CommandLine() const override { return process_.CommandLine(); }
  bool AnotherCopyRunning() override { return process_.AnotherCopyRunning(); }
  void EndProcess() override { process_.End(); }
  void RegisterRestart(const std::wstring& arguments) override {
    Win32Process::RegisterRestart(arguments);
  }
  void UnregisterRestart() override { Win32Process::UnregisterRestart(); }
  void Beep() override;
  void DoEvents() override;
  void Pause(unsigned ms) override;

 private:
  static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  static constexpr DWORD kExStyle = 0;
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr int kIconId = 1;  // the icon group of res/wendax.rc
  static constexpr int kButtonId = 100;
  static constexpr int kCheckBoxId = 101;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void OnEndSession(LPARAM lParam);
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  /// Whether a WM_QUIT is the one the destruction of the window posted.
  bool OwnQuit() const;
  void Dispatch(MSG& msg);

  HMENU CreateMenuBar();
  /// The controls in their tab order.
  void CreateControls();
  /// The tool tip window, with the texts set so far.
  void CreateToolTips();
  const ControlText& DesignText(Ctl ctl) const;
  HWND CreateControl(int id, const ControlText& text, DWORD style);
  /// Sizes the window for its DPI, at topLeft (screen pixels) when given, and
  /// places the controls; a minimized window comes back so.
  void Layout(const POINT* topLeft = nullptr);
  /// The outer size of the window laid out at layoutDpi, its frame drawn at frameDpi.
  static SIZE FrameSize(int layoutDpi, int frameDpi);
  /// A control's place in the client area: left, top, width, height.
  RECT ControlRect(int id) const;
  bool SetNormalPlace(const POINT* topLeft, int width, int height);
  /// The window's UI font for its DPI, given to both controls.
  void UpdateFont();
  /// Gives the button a font its caption fits in.
  void FitButtonFont();
  /// Gives the window icons drawn for its DPI, not ones the system scales.
  void UpdateIcons();
  void UpdateIcon(int which);
  /// The outer rectangle in screen pixels; for a minimized window, its normal place.
  bool OuterRect(RECT* rect) const;
  int Px(int twips) const { return TwipsToPx(twips, dpi_); }
  HWND ControlWindow(Ctl ctl) const;
  void FillToolInfo(TTTOOLINFOW& info, HWND control) const;

  HINSTANCE instance_;
  std::vector<ControlText> design_;
  FormEvents* events_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND button_ = nullptr;
  HWND checkBox_ = nullptr;
  HWND toolTip_ = nullptr;
  std::wstring toolTips_[2];  // button, check box: kept until the tool tip window is made
  HWND lastFocus_ = nullptr;
  HMENU menuBar_ = nullptr;
  HMENU menu_ = nullptr;
  HFONT font_ = nullptr;
  HFONT buttonFont_ = nullptr;  // only where font_ is too large for the caption
  HICON icons_[2] = {};         // ICON_SMALL, ICON_BIG
  int dpi_ = 96;
  unsigned interval_ = 0;
  // Until the first showing, and whenever the window is hidden, the state
  // asked for is kept here instead of showing the window.
  bool loaded_ = false;
  bool hiddenByLoad_ = false;
  WindowState hiddenState_ = WindowState::Normal;
  bool keepHidden_ = false;  // changing the state of the hidden window
  bool closing_ = false;
  bool unloaded_ = false;
  bool destroying_ = false;  // inside this program's own DestroyWindow
  Win32Process process_;
};

}  // namespace wendax
