#include "FormBackend.h"

#include "ImportPatch.h"
#include "WaitUntil.h"
#include "app/Texts.h"
#include "win32/Win32Form.h"
#include "win32/Win32WindowManager.h"

namespace wendax {
namespace {

// The form's one system timer (Win32Form.cpp).
constexpr UINT_PTR kTimerId = 1;

// What the program asks of the system timer, met at its import of SetTimer
// and KillTimer: a request of the form's window (of the one being made, while
// none is known yet), unless the backend itself makes it.
using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using KillTimerFn = BOOL(WINAPI*)(HWND, UINT_PTR);
SetTimerFn g_setTimer = nullptr;
KillTimerFn g_killTimer = nullptr;
HWND g_form = nullptr;
bool g_backendAsks = false;
std::vector<unsigned> g_requests;

UINT_PTR WINAPI SetTimerHook(HWND h, UINT_PTR id, UINT ms, TIMERPROC fn) {
  if ((h == g_form || !g_form) && !g_backendAsks) g_requests.push_back(ms);
  return g_setTimer(h, id, ms, fn);
}

BOOL WINAPI KillTimerHook(HWND h, UINT_PTR id) {
  if ((h == g_form || !g_form) && !g_backendAsks) g_requests.push_back(0);
  return g_killTimer(h, id);
}

bool HookTimer() {
  static const bool hooked = [] {
    void* set = nullptr;
    void* kill = nullptr;
    if (!importpatch::PatchImport("user32.dll", "SetTimer", reinterpret_cast<void*>(SetTimerHook),
                                  &set) ||
        !importpatch::PatchImport("user32.dll", "KillTimer", reinterpret_cast<void*>(KillTimerHook),
                                  &kill))
      return false;
    g_setTimer = reinterpret_cast<SetTimerFn>(set);
    g_killTimer = reinterpret_cast<KillTimerFn>(kill);
    return true;
  }();
  return hooked;
}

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
    events_.OnTimer();
  }
  bool OnCloseRequest() override { return events_.OnCloseRequest(); }
  void OnUnload() override { events_.OnUnload(); }
  void OnSessionEnding(SessionEnd end) override { events_.OnSessionEnding(end); }
  int ticks = 0;

 private:
  FormEvents& events_;
};

class Win32FormBackend : public FormBackend {
 public:
  explicit Win32FormBackend(FormEvents& events)
      : counter_(events), form_(GetModuleHandleW(nullptr), DesignTexts()) {
    hooked_ = HookTimer();
    g_requests.clear();
    form_.SetEvents(counter_);
    form_.Create();
    g_form = form_.Handle();
  }
  ~Win32FormBackend() override {
    g_form = nullptr;
    if (HWND hwnd = form_.Handle()) DestroyWindow(hwnd);
    Pump();  // and the WM_QUIT of the destroyed window
  }

  FormHost& Host() override { return form_; }
  WindowState State() override { return form_.State(); }
  bool TimerRunning() override { return form_.TimerInterval() != 0; }
  std::vector<unsigned> TimerRequests() override {
    return hooked_ ? g_requests : std::vector<unsigned>();
  }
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
    g_backendAsks = true;
    const bool running = hwnd && KillTimer(hwnd, kTimerId);
    if (running) SetTimer(hwnd, kTimerId, 100, nullptr);  // the next tick without the full interval
    g_backendAsks = false;
    if (!running) return false;
    const int before = counter_.ticks;
    const bool ticked = testwait::WaitUntil([&] { return counter_.ticks > before; }, 5000,
                                            [this](DWORD ms) { Pump(ms); });
    // Back to the form's interval, unless the tick stopped the timer.
    g_backendAsks = true;
    if (form_.Handle() && KillTimer(form_.Handle(), kTimerId))
      SetTimer(form_.Handle(), kTimerId, interval, nullptr);
    g_backendAsks = false;
    return ticked;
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

  bool hooked_ = false;
  TickCounter counter_;
  Win32Form form_;
  Win32WindowManager wm_;
};

}  // namespace

std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events) {
  return std::make_unique<Win32FormBackend>(events);
}

}  // namespace wendax
