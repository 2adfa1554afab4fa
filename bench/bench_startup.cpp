// wendax.exe's start, step by step: the program's own composition (that of
// src/main/WinMain.cpp) with a clock on each seam, for scripts/bench.sh.
//
//   bench_startup [COMMAND LINE]
//       Starts as wendax.exe does with that command line; once its window has
//       been shown, prints one line of performance counter readings (the
//       counter is the system's, so its starter can set them against the
//       moment it started the process):
//       "steps entry=T create=T window=T controls=T load=T loaded=T visible=T
//        shown=T settings_ms=M pass_ms=M watch_ms=M frequency=F", where entry is
//       WinMain's start, create the start of the window's creation, window the
//       moment the first control begins (the main window made, with its class
//       and menu), controls the end of the creation, load and loaded the start
//       and end of the load handling, visible the moment the window became
//       visible, shown the end of the first showing and of what follows it
//       (the first paint, the large icon, the tool tips); settings_ms, pass_ms
//       and watch_ms the time spent in the registry, window manager and
//       creation watch during the load. Then it runs as wendax.exe until its
//       window is closed.
#include "app/Texts.h"
#include "app/frmWendax.h"
#include "settings/basRegistry.h"
#include "watch/WatchCore.h"
#include "win32/Win32Form.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Text.h"
#include "win32/Win32UserActs.h"
#include "win32/Win32WindowManager.h"
#include "win32/Win32WindowWatch.h"

#include <cstdio>

namespace {

using namespace wendax;

long long Counter() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// Time spent inside one seam's calls; a call made from inside another timed
// call counts for the outer one only.
struct Clock {
  long long spent = 0;
};
int g_depth = 0;
bool g_loading = false;

template <class Call>
auto Timed(Clock& clock, Call call) {
  struct Scope {
    Clock& clock;
    long long start;
    bool outer;
    ~Scope() {
      --g_depth;
      if (outer) clock.spent += Counter() - start;
    }
  } scope{clock, Counter(), g_loading && g_depth == 0};
  ++g_depth;
  return call();
}

Clock g_settings, g_pass, g_watch;

class TimedRegistry : public Win32Registry {
 public:
  long RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                     std::uint32_t samDesired, RegKey* result) override {
    return Timed(g_settings, [&] {
      return Win32Registry::RegOpenKeyExA(key, subKey, options, samDesired, result);
    });
  }
  long RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                       const char* className, std::uint32_t options, std::uint32_t samDesired,
                       const SecurityAttributes* security, RegKey* result,
                       std::uint32_t* disposition) override {
    return Timed(g_settings, [&] {
      return Win32Registry::RegCreateKeyExA(key, subKey, reserved, className, options, samDesired,
                                            security, result, disposition);
    });
  }
  long RegCloseKey(RegKey key) override {
    return Timed(g_settings, [&] { return Win32Registry::RegCloseKey(key); });
  }
  long RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override {
    return Timed(g_settings, [&] {
      return Win32Registry::RegQueryValueExA(key, valueName, reserved, type, data, size);
    });
  }
  long RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) override {
    return Timed(g_settings,
                 [&] { return Win32Registry::RegQueryValueA(key, subKey, data, size); });
  }
  long RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved, std::uint32_t type,
                      const unsigned char* data, std::uint32_t size) override {
    return Timed(g_settings, [&] {
      return Win32Registry::RegSetValueExA(key, valueName, reserved, type, data, size);
    });
  }
  long RegSetValueA(RegKey key, const char* subKey, std::uint32_t type, const char* data,
                    std::uint32_t size) override {
    return Timed(g_settings,
                 [&] { return Win32Registry::RegSetValueA(key, subKey, type, data, size); });
  }
  long RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override {
    return Timed(g_settings, [&] {
      return Win32Registry::RegQueryValueExW(key, valueName, reserved, type, data, size);
    });
  }
};

class TimedWindows : public Win32WindowManager {
 public:
  using W = Win32WindowManager;
  Hwnd GetDesktopWindow() override {
    return Timed(g_pass, [&] { return W::GetDesktopWindow(); });
  }
  Hwnd GetWindow(Hwnd hwnd, unsigned cmd) override {
    return Timed(g_pass, [&] { return W::GetWindow(hwnd, cmd); });
  }
  int GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) override {
    return Timed(g_pass, [&] { return W::GetWindowTextA(hwnd, buffer, maxCount); });
  }
  int GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) override {
    return Timed(g_pass, [&] { return W::GetClassNameA(hwnd, buffer, maxCount); });
  }
  bool GetWindowRect(Hwnd hwnd, Rect* rect) override {
    return Timed(g_pass, [&] { return W::GetWindowRect(hwnd, rect); });
  }
  bool IsIconic(Hwnd hwnd) override {
    return Timed(g_pass, [&] { return W::IsIconic(hwnd); });
  }
  bool IsWindowVisible(Hwnd hwnd) override {
    return Timed(g_pass, [&] { return W::IsWindowVisible(hwnd); });
  }
  bool ShowWindowAsync(Hwnd hwnd, int cmdShow) override {
    return Timed(g_pass, [&] { return W::ShowWindowAsync(hwnd, cmdShow); });
  }
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                    unsigned flags) override {
    return Timed(g_pass, [&] { return W::SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags); });
  }
  std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) override {
    return Timed(g_pass, [&] { return W::GetWindowThreadProcessId(hwnd, processId); });
  }
  std::intptr_t GetWindowLongA(Hwnd hwnd, int index) override {
    return Timed(g_pass, [&] { return W::GetWindowLongA(hwnd, index); });
  }
  bool PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    return Timed(g_pass, [&] { return W::PostMessageA(hwnd, msg, wParam, lParam); });
  }
  bool SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                           unsigned flags, unsigned timeoutMs, std::uintptr_t* result) override {
    return Timed(g_pass, [&] {
      return W::SendMessageTimeoutA(hwnd, msg, wParam, lParam, flags, timeoutMs, result);
    });
  }
  std::int16_t GetKeyState(int virtualKey) override {
    return Timed(g_pass, [&] { return W::GetKeyState(virtualKey); });
  }
  std::uint32_t GetCurrentProcessId() override {
    return Timed(g_pass, [&] { return W::GetCurrentProcessId(); });
  }
  std::uint32_t GetTickCount() override {
    return Timed(g_pass, [&] { return W::GetTickCount(); });
  }
  std::uint32_t GetModuleFileNameA(std::intptr_t module, char* buffer,
                                   std::uint32_t size) override {
    return Timed(g_pass, [&] { return W::GetModuleFileNameA(module, buffer, size); });
  }
  std::uint32_t GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                   std::uint32_t size) override {
    return Timed(g_pass, [&] { return W::GetModuleFileNameW(module, buffer, size); });
  }
  std::uint32_t GetFileAttributesW(const wchar_t* fileName) override {
    return Timed(g_pass, [&] { return W::GetFileAttributesW(fileName); });
  }
};

class TimedWatch : public WindowWatch {
 public:
  explicit TimedWatch(WindowWatch& watch) : watch_(watch) {}
  bool Start(const std::vector<std::string>& classes) override {
    return Timed(g_watch, [&] { return watch_.Start(classes); });
  }
  void Stop() override {
    Timed(g_watch, [&] { watch_.Stop(); });
  }
  bool Take(std::vector<Hwnd>* windows) override {
    return Timed(g_watch, [&] { return watch_.Take(windows); });
  }
  bool WatchesBelow() override {
    return Timed(g_watch, [&] { return watch_.WatchesBelow(); });
  }
  void SetListener(Listener* listener) override {
    Timed(g_watch, [&] { watch_.SetListener(listener); });
  }

 private:
  WindowWatch& watch_;
};

// The load handling, with its start noted.
class TimedEvents : public FormEvents {
 public:
  explicit TimedEvents(FormEvents& events) : events_(events) {}
  long long loadStart = 0, loadEnd = 0;
  void OnLoad() override {
    loadStart = Counter();
    g_loading = true;
    events_.OnLoad();
    g_loading = false;
    loadEnd = Counter();
  }
  void OnButtonClick() override { events_.OnButtonClick(); }
  void OnCheckBoxClick() override { events_.OnCheckBoxClick(); }
  void OnMenuClick(Ctl item) override { events_.OnMenuClick(item); }
  void OnTimer() override { events_.OnTimer(); }
  bool OnCloseRequest() override { return events_.OnCloseRequest(); }
  void OnUnload() override { events_.OnUnload(); }
  void OnSessionEnding(SessionEnd end) override { events_.OnSessionEnding(end); }

 private:
  FormEvents& events_;
};

// The first child window made is the first control (the main window's
// creation may make others, such as the input method's).
long long g_firstControl = 0;
HHOOK g_hook = nullptr;

LRESULT CALLBACK Creations(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && !g_firstControl &&
      (reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style & WS_CHILD))
    g_firstControl = Counter();
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// The moment the main window becomes visible, which is what its starter sees.
long long g_visible = 0;
HWND g_main = nullptr;
HHOOK g_showHook = nullptr;

LRESULT CALLBACK Shows(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && !g_visible && msg->hwnd == g_main &&
      msg->message == WM_WINDOWPOSCHANGED &&
      (reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags & SWP_SHOWWINDOW))
    g_visible = Counter();
  return CallNextHookEx(g_showHook, code, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow) {
  const long long entry = Counter();
  Win32Text text;
  TimedRegistry registryApi;
  TimedWindows windows;
  Win32WindowWatch watchPlatform;
  WatchCore watchCore(watchPlatform);
  TimedWatch watch(watchCore);
  basRegistry registry(registryApi, text);
  Win32Form form(instance, DesignTexts());
  Win32UserActs acts;
  frmWendax main(form, windows, watch, registry, text);
  main.SetUserActs(&acts);
  TimedEvents events(main);
  form.SetEvents(events);
  g_hook = SetWindowsHookExW(WH_CBT, Creations, nullptr, GetCurrentThreadId());
  const long long create = Counter();
  if (!form.Create()) return 1;
  const long long created = Counter();
  UnhookWindowsHookEx(g_hook);
  g_main = form.Handle();
  g_showHook = SetWindowsHookExW(WH_CALLWNDPROC, Shows, nullptr, GetCurrentThreadId());
  form.Load(cmdShow);
  const long long shown = Counter();
  UnhookWindowsHookEx(g_showHook);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const double ms = static_cast<double>(frequency.QuadPart) / 1000.0;
  std::printf(
      "steps entry=%lld create=%lld window=%lld controls=%lld load=%lld loaded=%lld "
      "visible=%lld shown=%lld settings_ms=%.2f pass_ms=%.2f watch_ms=%.2f frequency=%lld\n",
      entry, create, g_firstControl ? g_firstControl : created, created, events.loadStart,
      events.loadEnd, g_visible ? g_visible : shown, shown,
      static_cast<double>(g_settings.spent) / ms, static_cast<double>(g_pass.spent) / ms,
      static_cast<double>(g_watch.spent) / ms, static_cast<long long>(frequency.QuadPart));
  std::fflush(stdout);
  return form.Run();
}
