#include "FormBackend.h"

#include "WaitUntil.h"
#include "app/Texts.h"
#include "win32/Win32Form.h"
#include "win32/Win32WindowManager.h"

namespace wendax {
namespace {

// The form's one system timer (Win32Form.cpp).
constexpr UINT_PTR kTimerId = 1;

// Hands every event on, counting the ticks.
class TickCounter : public FormEvents {
 public:
  explicit TickCounter(FormEvents& events) : events_(events) {}
  void OnLoad() override { events_.OnLoad(); }
  void OnButtonClick() override { events_.OnButtonClick(); }
  void OnCheckBoxClick() override { events_.OnCheckBoxClick(); }
  void OnMenuClick(Ctl item) override { events_.OnMenuClick(item); }
  void OnTimer() override {
    ++ticks;
    times.push_back(GetTickCount());
    events_.OnTimer();
  }
  bool OnCloseRequest() override { return events_.OnCloseRequest(); }
  void OnUnload() override { events_.OnUnload(); }
  void OnSessionEnding(SessionEnd end) override { events_.OnSessionEnding(end); }
  int ticks = 0;
  std::vector<std::uint32_t> times;

 private:
  FormEvents& events_;
};

class Win32FormBackend : public FormBackend {
 public:
  explicit Win32FormBackend(FormEvents& events)
      : counter_(events), form_(GetModuleHandleW(nullptr), DesignTexts()) {
    form_.SetEvents(counter_);
    form_.Create();
  }
  ~Win32FormBackend() override {
    if (HWND hwnd = form_.Handle()) DestroyWindow(hwnd);
    Pump();  // and the WM_QUIT of the destroyed window
  }

  FormHost& Host() override { return form_; }
  WindowState State() override { return form_.State(); }
  bool TimerRunning() override { return form_.TimerInterval() != 0; }
  std::wstring Caption(Ctl ctl) override { return form_.Caption(ctl); }
  std::wstring ToolTip(Ctl ctl) override { return form_.ToolTip(ctl); }
  WindowManager& Wm() override { return wm_; }

  void Load() override {
    form_.Load(SW_SHOWNORMAL);
    // The user's start brings the window to the front.
    if (form_.Handle() && IsWindowVisible(form_.Handle())) SetForegroundWindow(form_.Handle());
    Pump();
  }

  void RequestClose() override {
    if (form_.Handle()) SendMessageW(form_.Handle(), WM_CLOSE, 0, 0);
  }
  void QueryEndSession(SessionEnd end) override {
    if (form_.Handle()) SendMessageW(form_.Handle(), WM_QUERYENDSESSION, 0, EndParam(end));
  }
  void EndSession(SessionEnd end) override {
    if (form_.Handle())
      SendMessageW(form_.Handle(), WM_ENDSESSION, end != SessionEnd::CalledOff, EndParam(end));
  }
  static LPARAM EndParam(SessionEnd end) {
    return end == SessionEnd::ProgramEnd ? ENDSESSION_CLOSEAPP
                                         : static_cast<LPARAM>(ENDSESSION_LOGOFF);
  }

  bool TickComes() override {
    HWND hwnd = form_.Handle();
    // Stopped, the form holds no system timer: nothing can wake it.
    const unsigned interval = form_.TimerInterval();
    if (!hwnd || !KillTimer(hwnd, kTimerId)) return false;
    SetTimer(hwnd, kTimerId, 100, nullptr);  // the next tick without the full interval
    const int before = counter_.ticks;
    const bool ticked = testwait::WaitUntil([&] { return counter_.ticks > before; }, 5000,
                                            [this](DWORD ms) { Pump(ms); });
    // Back to the form's interval, unless the tick stopped the timer.
    if (form_.Handle() && KillTimer(form_.Handle(), kTimerId))
      SetTimer(form_.Handle(), kTimerId, interval, nullptr);
    return ticked;
  }

  std::uint32_t Now() override { return GetTickCount(); }

  std::vector<std::uint32_t> RunFor(unsigned ms, std::size_t enough) override {
    counter_.times.clear();
    const DWORD start = GetTickCount();
    for (DWORD spent; counter_.times.size() < enough && (spent = GetTickCount() - start) < ms;)
      Pump(ms - spent);
    return counter_.times;
  }

 private:
  // The program's message loop for up to ms (until a message comes), WM_QUIT aside.
  void Pump(DWORD ms = 0) {
    if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      HWND hwnd = form_.Handle();
      if (hwnd && IsDialogMessageW(hwnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  TickCounter counter_;
  Win32Form form_;
  Win32WindowManager wm_;
};

}  // namespace

std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events) {
  return std::make_unique<Win32FormBackend>(events);
}

}  // namespace wendax
