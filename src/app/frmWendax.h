// The main window's logic: its commands, automatic and background operation,
// start-up, languages, the info box and the stored window settings. It owns
// the browser-window object and reaches its window only through FormHost.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QuietTicks.h"
#include "app/RunMode.h"
#include "app/TimerPlan.h"
#include "browser/clsWendax.h"
#include "platform/FormHost.h"
#include "platform/TextApi.h"
#include "platform/UserActs.h"
#include "platform/WindowManager.h"
#include "platform/WindowWatch.h"
#include "settings/basRegistry.h"

namespace wendax {

class clsWindowList;

class frmWendax : public FormEvents {
 public:
  frmWendax(FormHost& host, WindowManager& wm, WindowWatch& watch, basRegistry& registry,
            const TextApi& text)
      : host_(host), wm_(wm), watch_(watch), registry_(registry), text_(text), timer_(host) {}

  // FormEvents
  void OnLoad() override;           // StartUp
  void OnButtonClick() override;    // bMaximiere
  void OnCheckBoxClick() override;  // oAutomatisch
  void OnMenuClick(Ctl item) override;
  void OnTimer() override;  // RunPass
  bool OnCloseRequest() override;
  void OnUnload() override;  // SaveWindowSettings
  void OnSessionEnding(SessionEnd end) override;

  /// Topmost when onTop, explicitly not topmost otherwise; nothing else moves.
  void ApplyOnTop(Hwnd hwnd, bool onTop);
  /// The key-down bit of GetKeyState(VK_CONTROL).
  bool IsControlKeyDown();
  /// The browser-window object, created on first use and kept for the window's life.
  clsWendax& Maximizer();
  std::int16_t Language() const { return m_Language; }
  /// When Timer1's ticks come.
  const TimerPlan& Timer() const { return timer_.Plan(); }
  /// The mode the copy runs in now.
  RunMode Mode();
  /// Who tells of the user's acts, which a window's own program's placing
  /// is told from; nullptr: nobody.
  void SetUserActs(UserActs* acts);

 private:
  void StartUp();
  /// True when the running copy was found and raised: the process is ending.
  bool ActivatePreviousInstance();
  /// Makes the running copy's window topmost and shows it normal.
  void RaiseRunningCopy(clsWindowList& cursor);

  /// A command another program sent while a pass or tick waited on some
  /// window: carried out once that has returned.
  struct Deferred {
    enum Kind { Button, CheckBox, Menu, Close } kind;
    Ctl item;
  };
  /// True when a handler is under way: the command is kept for later.
  bool Defer(Deferred::Kind kind, Ctl item = Ctl::zzWendax);
  /// Marks a handler under way, and its end; the outermost one's end carries
  /// out what was kept, in order.
  void Enter() { ++busy_; }
  void Leave();

  void RunPass();
  /// The next tick ms from now, or sooner if one is due sooner.
  void LookSoon(unsigned ms);
  /// One automatic cycle: the watch's notes, the plan, the walks when it
  /// says so (or always), what they met; gives the pace of the ticks.
  TimerPace Cycle(bool always);
  /// Fresh tick planning.
  void NewTicks();
  void StopWatch();
  void oAutomatisch_Click();
  /// Sets the check box from code; a change counts as a click.
  void SetAutomatisch(int value);
  void GoToBackground();
  /// Registers the restart with the command line of the mode the copy runs in.
  void KeepRestartCurrent();

  void SwitchLanguage();
  void ShowInfo();

  void WriteWindowSetting(const std::wstring& name, const std::wstring& text);
  float ReadWindowSetting(const std::wstring& name, const std::wstring& defaultText);
  void RestoreWindowSettings();
  void RestoreKillerOption();
  void SaveWindowSettings();

  FormHost& host_;
  WindowManager& wm_;
  WindowWatch& watch_;
  UserActs* acts_ = nullptr;
  basRegistry& registry_;
  const TextApi& text_;
  std::unique_ptr<clsWendax> m_Maximizer;
  std::unique_ptr<QuietTicks> quiet_;  // made with m_Maximizer
  std::int16_t m_Language = 0;
  FormTimer timer_;             // Timer1
  bool started_ = false;        // the start-up ran to its end: this copy is the one that runs
  bool background_ = false;     // hidden by the background handling, not shown since
  bool sessionEnding_ = false;  // an end of session or an installer's end is under way
  int busy_ = 0;
  std::vector<Deferred> deferred_;
  std::size_t carried_ = 0;  // of deferred_
};

}  // namespace wendax
