// Benchmarks of the real program on a real (Wine) desktop. Each command
// prints one line of key=value figures for scripts/bench.sh.
//
//   wine_pass_bench pass N REPS
//       A steady-state maximize pass over N windows of another process (one
//       in ten a browser window, all already handled), against the physical
//       floor: a bare loop making the same platform calls for each window and
//       nothing else. Alternating, REPS times each; medians and their ratio.
//   wine_pass_bench idle SECONDS WENDAX.EXE MINIMAL.EXE [WATCHED [LABEL [WINDOWS [BELOW]]]]
//       CPU time over SECONDS of wendax.exe in automatic mode with WINDOWS
//       (default 50) windows open, of a program that only runs a 1000 ms
//       timer, of one that also makes the bare walk at each tick, and of a
//       minimized window with a 1000 ms timer, side by side. WATCHED (default
//       0): that many more browser windows, minimized, which Wendax keeps an
//       eye on every second. LABEL names the wendax.exe in the output (old, new).
//       BELOW (default 0): that many browser windows below the message-only
//       parent, which may come onto the desktop at any moment; -N: N browser
//       windows below one hidden window of the host.
//   wine_pass_bench churn SECONDS WENDAX.EXE MINIMAL.EXE LABEL MODE
//       While another program makes and destroys 1000 top-level windows a
//       second (each lives about 10 ms), with 50 other windows open: how long
//       wendax.exe's window takes to answer WM_NULL (sent every 20 ms; p50, p95,
//       max), and the CPU time over SECONDS of wendax.exe and of the program
//       that makes the bare walk at each tick of a 1000 ms timer. MODE auto:
//       wendax.exe in automatic mode; manual: started plain, its button
//       clicked once.
//   wine_pass_bench restend FROM TO STEP LABEL=WENDAX.EXE...
//       The end of the creation watch's rest: another program makes and
//       destroys 1000 windows a second for 4 s (the watch rests from about
//       its second second on, for 10 s); FROM, FROM+STEP, ... TO ms after the
//       churn began, a browser window is opened on a thread that ran all
//       along, one per start of wendax.exe (automatic mode), so that no other
//       window brings a walk. From first visible to maximized (one not
//       maximized within 3 s counts as 3 s): median, p95 and max for each.
//   wine_pass_bench react TRIALS OTHERS WATCHED [late=MS|toplevel=MS] [advert] LABEL=WENDAX.EXE...
//       Reaction of automatic mode: from the moment a browser window of
//       another process is first visible to it being maximized, TRIALS times
//       at random moments, with OTHERS other windows open and WATCHED
//       minimized browser windows (none: the ticks pause; some: they run).
//       The window is shown as it is made; with late=MS it is made hidden and
//       shown MS ms later; with toplevel=MS it is made a visible child of the
//       message-only parent and put on the desktop (SetParent) MS ms later.
//       MS may be a range LOW-HIGH: each trial takes a pseudo-random delay in
//       it, so that the moment falls at any phase of the ticks.
//       With advert, the advert option is on (stored as the user's setting)
//       and each window is given its visible page pane as it is made.
//       Each wendax.exe in turn on the same desktop; median, p95 and max for
//       each.
//   wine_pass_bench burst WINDOWS ROUNDS LABEL=WENDAX.EXE...
//       A session restore: WINDOWS hidden browser windows (each with a
//       visible page pane) made at once on 50 threads, each shown normal by
//       its program 1 s after its creation; ROUNDS bursts for each wendax.exe
//       in automatic mode, one after the other. From each window's show to it
//       being maximized (one never maximized after its show, within 5 s,
//       counts as 5 s): median, p95 and max; how many ended maximized, how
//       many were maximized while still hidden, and how many of those within
//       1.9 s of their creation, while they were still held (the others were
//       shown late by their program, past the hold).
//   wine_pass_bench looks WINDOWS ROUNDS
//       The cost of automatic mode's looks during a session restore, against
//       the plain one-second timer's walks: the same burst as burst makes
//       (WINDOWS hidden browser windows, each shown 1 s after its creation),
//       ROUNDS times for each side, each over the 3 s from the burst's start.
//       One side runs the program's tick planning in this process, told of
//       each window as it is made (as the creation watch would tell), its
//       walks run when a look finds a window ready; the other walks every
//       window at each tick of a 1000 ms timer (the calls of the bare walk).
//       The CPU time of this thread in the looks alone and in the walks (from
//       /proc/thread-self/schedstat), the time in their calls, their counts,
//       and the ratios looks/walks.
//   wine_pass_bench startup REPS WENDAX.EXE MINIMAL.EXE [OLD.EXE]
//       Process start to window shown: wendax.exe, a minimal window program,
//       the same with common controls (and an earlier wendax.exe), REPS
//       rounds of one start each, each program first in turn; medians of the
//       times, and the median and quartiles of the ratios within a round.
//   wine_pass_bench steps REPS STEPS.EXE [auto]
//       The start of bench_startup.exe (wendax.exe's own start with a clock
//       on each step), started plain or with "auto", REPS times with 50
//       windows of another process open: medians, in ms, of each step from
//       the process's start to its window shown: loading the program (to
//       WinMain), the window (class, menu and the main window), the controls,
//       the load handling's time in the settings (registry), in the passes
//       (window manager) and in the creation watch, the rest of the load
//       handling, the first showing (to the window visible), and what
//       follows it (first paint, large icon, tool tips; not in the total).
//   wine_pass_bench memory PASSES WENDAX.EXE MINIMAL.EXE
//       Resident memory (the working set, as the system reports it, and the
//       Linux process's resident set) of wendax.exe started plain and of the
//       minimal window program, with 50 windows of another process open: after
//       their start, and after PASSES clicks of wendax.exe's button (one
//       maximize pass each).
//   wine_pass_bench frozen REPS WENDAX.EXE
//       How long a click of the button takes while browser windows of another
//       process hang: one that answers the pass's question and then hangs,
//       and twelve hung a moment before the click (not yet marked hung by the
//       system); each with push to bottom off and on. REPS clicks each; median
//       and max.
//   wine_pass_bench timer REPS
//       When the ticks of the program's window (Win32Form) come, its period
//       set afresh: from the call to the first tick and on to the second,
//       with 250 ms set after 1000 ms and 1000 ms after a stop; and from a
//       second call of 1000 ms, 600 ms into the period of the first, to the
//       next tick. REPS times each; medians and max, in ms.
//   wine_pass_bench host N [M [B]]
//       (used by the others) N top-level windows in one thread, M more
//       browser windows minimized, and B browser windows below the
//       message-only parent; "ready" once they exist. Reads commands:
//       "open [late|toplevel MS]" makes a new browser window (as react says)
//       and answers "zoomed ms=T", the time from when it was first visible
//       until it was maximized (-1: not within the limit, 3 s, or 4 s for
//       one put on the desktop), then destroys it; "quit" or the end of stdin
//       ends it.
#include "app/QuietTicks.h"
#include "app/Texts.h"
#include "browser/clsWendax.h"
#include "win32/Win32Form.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowManager.h"
#include "settings/basRegistry.h"

#include <windows.h>
#include <psapi.h>

#include "ChildProcess.h"
#include "HandledListProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

/// Nearest rank: the smallest value that at least p of the values do not exceed.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t rank = static_cast<std::size_t>(std::ceil(p * values.size()));
  return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Die(const char* what) {
  std::printf("error=\"%s\" code=%lu\n", what, GetLastError());
  std::exit(1);
}

// --- host: the windows of another process ------------------------------------

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(h, msg, wParam, lParam);
}

enum : UINT { kOpen = WM_APP + 1 };
// How a browser window of the host comes up.
enum Arrival : WPARAM { kShownAtOnce, kShownLate, kMovedOntoDesktop };
// With the arrival: the window is given its visible page pane as it is made.
constexpr WPARAM kWithPane = 0x100;

DWORD WINAPI ReadCommands(void* mainThread) {
  const DWORD thread = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainThread));
  char line[64];
  while (std::fgets(line, sizeof line, stdin) && std::strncmp(line, "quit", 4) != 0) {
    if (std::strncmp(line, "open", 4) != 0) continue;
    const bool pane = line[4] == '+';
    char how[16] = {};
    int ms = 0;
    Arrival arrival = kShownAtOnce;
    if (std::sscanf(line + (pane ? 5 : 4), "%15s %d", how, &ms) == 2)
      arrival = std::strcmp(how, "late") == 0 ? kShownLate : kMovedOntoDesktop;
    PostThreadMessageA(thread, kOpen, arrival | (pane ? kWithPane : 0), ms);
  }
  PostThreadMessageA(thread, WM_QUIT, 0, 0);
  return 0;
}

HWND MakeWindow(HINSTANCE instance, bool browser, const char* caption, int i) {
  HWND h = CreateWindowA(browser ? "IEFrame" : "BenchOther", caption, WS_OVERLAPPEDWINDOW,
                         20 + i % 40 * 10, 20 + i % 30 * 10, 400, 300, nullptr, nullptr, instance,
                         nullptr);
  if (!h) Die("CreateWindow");
  return h;
}

// Takes this thread's messages for `seconds`, or until done() holds; false
// when it ran out of time. A WM_QUIT met on the way is noted in *quit.
template <class Done>
bool PumpUntil(double seconds, Done done, bool* quit) {
  const double t0 = Now();
  while (Now() - t0 < seconds) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT)
        *quit = true;
      else
        DispatchMessageA(&msg);
    }
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return false;
}

// A new browser window, brought up as `arrival` says; the time from when it
// was first visible until another process has maximized it. This thread owns
// the window, so it keeps taking messages while it waits.
void OpenAndTime(HINSTANCE instance, int trial, Arrival arrival, bool pane, int delayMs) {
  char caption[80];
  std::snprintf(caption, sizeof caption, "Neu %d - Microsoft Internet Explorer", trial);
  bool quit = false;
  HWND h = nullptr;
  double t0 = 0;
  if (arrival == kMovedOntoDesktop) {
    // As a program makes it: a child, visible in a parent that is not.
    h = CreateWindowA("IEFrame", caption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 40, 40, 400, 300,
                      HWND_MESSAGE, nullptr, instance, nullptr);
    if (!h) Die("CreateWindow child");
    if (pane && !CreateWindowA("WorkerA", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr,
                               instance, nullptr))
      Die("CreateWindow pane");
    PumpUntil(
        delayMs / 1000.0, [] { return false; }, &quit);
    SetParent(h, nullptr);
    t0 = Now();  // on the desktop, visible
    SetWindowLongA(h, GWL_STYLE, (GetWindowLongA(h, GWL_STYLE) & ~WS_CHILD) | WS_OVERLAPPEDWINDOW);
    SetWindowPos(h, nullptr, 40, 40, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    h = MakeWindow(instance, true, caption, trial);
    if (pane && !CreateWindowA("WorkerA", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr,
                               instance, nullptr))
      Die("CreateWindow pane");
    if (arrival == kShownLate)
      PumpUntil(
          delayMs / 1000.0, [] { return false; }, &quit);
    t0 = Now();  // ShowWindow makes it visible inside the call
    ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  const double limit = arrival == kMovedOntoDesktop ? 4.0 : 3.0;
  const bool zoomed = PumpUntil(
      limit, [h] { return IsZoomed(h) != 0; }, &quit);
  const double ms = zoomed ? (Now() - t0) * 1000 : -1;
  DestroyWindow(h);
  if (quit) PostQuitMessage(0);
  std::printf("zoomed ms=%.1f\n", ms);
}

int Host(int n, int minimized, int below) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const char* name : {"IEFrame", "BenchOther", "WorkerA"}) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  char caption[80];
  for (int i = 0; i < n; ++i) {
    const bool browser = i % 10 == 5;
    std::snprintf(caption, sizeof caption,
                  browser ? "Seite %d - Microsoft Internet Explorer" : "Fenster %d", i);
    ShowWindow(MakeWindow(instance, browser, caption, i), SW_SHOWNOACTIVATE);
  }
  // Browser windows a pass leaves and Wendax then watches.
  for (int i = 0; i < minimized; ++i) {
    std::snprintf(caption, sizeof caption, "Wartend %d - Microsoft Internet Explorer", i);
    ShowWindow(MakeWindow(instance, true, caption, i), SW_SHOWMINNOACTIVE);
  }
  HWND parent = HWND_MESSAGE;
  if (below < 0) {
    parent = CreateWindowA("BenchOther", "Rahmen", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                           nullptr, instance, nullptr);
    if (!parent) Die("CreateWindow host");
  }
  for (int i = 0; i < (below < 0 ? -below : below); ++i) {
    std::snprintf(caption, sizeof caption, "Bereit %d - Microsoft Internet Explorer", i);
    if (!CreateWindowA("IEFrame", caption, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, parent, nullptr,
                       instance, nullptr))
      Die("CreateWindow below");
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  std::printf("ready\n");
  const DWORD self = GetCurrentThreadId();
  CloseHandle(CreateThread(nullptr, 0, ReadCommands,
                           reinterpret_cast<void*>(static_cast<UINT_PTR>(self)), 0, nullptr));
  int trial = 0;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!msg.hwnd && msg.message == kOpen)
      OpenAndTime(instance, ++trial, static_cast<Arrival>(msg.wParam & ~kWithPane),
                  (msg.wParam & kWithPane) != 0, static_cast<int>(msg.lParam));
    else
      DispatchMessageA(&msg);
  }
  return 0;
}

// A child process with a pipe to its stdin and one from its stdout.
struct Child {
  PROCESS_INFORMATION pi = {};
  HANDLE in = nullptr, out = nullptr;

  bool Start(const std::string& commandLine, bool pipes) {
    return testproc::StartChild<char>(nullptr, commandLine, pipes, &pi, &in, &out);
  }
  /// Waits for one line of output starting with word; it goes to *found.
  bool Expect(const char* word, std::string* found = nullptr) {
    std::string line;
    char c;
    DWORD got;
    while (ReadFile(out, &c, 1, &got, nullptr) && got == 1) {
      if (c == '\n') {
        if (line.rfind(word, 0) == 0) {
          if (found) *found = line;
          return true;
        }
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return false;
  }
  void Say(const char* text) {
    DWORD written;
    WriteFile(in, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  }
  bool WaitEnd(DWORD ms) { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
  void End() {
    if (pi.hProcess && !WaitEnd(5000)) TerminateProcess(pi.hProcess, 1);
    for (HANDLE h : {pi.hProcess, pi.hThread, in, out})
      if (h) CloseHandle(h);
    pi = {};
    in = out = nullptr;
  }
};

std::string SelfPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

Child StartHost(int n, int minimized = 0, int below = 0) {
  Child host;
  if (!host.Start("\"" + SelfPath() + "\" host " + std::to_string(n) + " " +
                      std::to_string(minimized) + " " + std::to_string(below),
                  true))
    Die("start host");
  if (!host.Expect("ready")) Die("host not ready");
  return host;
}

void EndHost(Child& host) {
  host.Say("quit\n");
  host.End();
}

// --- pass: the maximize pass against its floor --------------------------------

class QuietUi : public wendax::UiServices {
 public:
  void Beep() override {}
  void DoEvents() override {}
  void Pause(unsigned ms) override { Sleep(ms); }
};

int TopLevelCount() {
  int n = 0;
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ++n;
  return n;
}

// The calls the pass makes for each window, and nothing else: the class and
// the caption of every window, the minimized state of the browser windows
// (those the pass asks), and the next window.
void FloorLoop() {
  char cls[255], caption[255];
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    const int n = GetClassNameA(h, cls, 254);
    GetWindowTextA(h, caption, 254);
    if (n == 7 && lstrcmpiA(cls, "IEFrame") == 0) IsIconic(h);
  }
}

int Pass(int n, int reps) {
  Child host = StartHost(n);
  wendax::Win32WindowManager wm;
  wendax::Win32Text text;
  wendax::Win32Registry registryApi;
  wendax::basRegistry registry(registryApi, text);
  QuietUi ui;
  wendax::clsWendax wendax(wm, registry, text, ui);
  wendax.init();
  // Until every browser window is handled: a window whose thread is still busy
  // with the last ones does not answer in time and is left for a later pass.
  for (int i = 0; i < 50 && wendax::HandledListProbe::Count(wendax) < n / 10; ++i)
    wendax.Maximize(false);
  const int handled = wendax::HandledListProbe::Count(wendax);

  std::vector<double> pass, floor;
  for (int i = 0; i < reps; ++i) {
    // Alternating which goes first cancels drift between the two.
    for (int k = 0; k < 2; ++k) {
      const double t0 = Now();
      if ((i + k) % 2)
        wendax.Maximize(false);
      else
        FloorLoop();
      const double t = Now() - t0;
      ((i + k) % 2 ? pass : floor).push_back(t * 1e6);
    }
  }
  const bool steady = wendax::HandledListProbe::Count(wendax) == handled;
  const int windows = TopLevelCount();
  EndHost(host);
  const double p = Median(pass), f = Median(floor);
  std::printf(
      "pass windows=%d toplevel=%d handled=%d reps=%d pass_us=%.1f floor_us=%.1f "
      "ratio=%.3f steady=%d\n",
      n, windows, handled, reps, p, f, f > 0 ? p / f : 0.0, steady ? 1 : 0);
  return steady && handled == n / 10 ? 0 : 1;
}

// --- idle and start-up: wendax.exe beside a minimal program --------------------

double CpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto ms = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// Wine gives no usable times of other processes (GetProcessTimes stands
// still for them), so there the figures come from Linux: /proc, reached
// through drive Z:.
std::vector<std::string> ProcArgs(const std::string& pid) {
  std::vector<std::string> args(1);
  if (FILE* f = std::fopen(("Z:\\proc\\" + pid + "\\cmdline").c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) {
      if (c == 0)
        args.emplace_back();
      else
        args.back() += static_cast<char>(c);
    }
    std::fclose(f);
  }
  while (!args.empty() && args.back().empty()) args.pop_back();
  return args;
}

/// The first Linux pid whose command line satisfies matches(pid, args), or "".
template <typename Match>
std::string FindLinuxPid(Match matches) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  std::string pid;
  do {
    const std::string name = found.cFileName;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (matches(name, ProcArgs(name))) {
      pid = name;
      break;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return pid;
}

/// The Linux pid of the Wine process started as "exe mode" ("exe" when mode
/// is empty), or "".
std::string LinuxPid(const std::string& exe, const std::string& mode) {
  return FindLinuxPid([&](const std::string&, const std::vector<std::string>& args) {
    return args.size() == (mode.empty() ? 1u : 2u) &&
           lstrcmpiA(args[0].c_str(), exe.c_str()) == 0 && (mode.empty() || args[1] == mode);
  });
}

/// CPU time of a Linux process, all its threads, in ms: the scheduler's
/// nanoseconds where there are any, else the 10 ms ticks of user and system time.
double LinuxCpuMs(const std::string& pid) {
  const std::string dir = "Z:\\proc\\" + pid;
  double ns = 0;
  bool any = false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\task\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.cFileName[0] == '.') continue;
      if (FILE* f =
              std::fopen((dir + "\\task\\" + found.cFileName + "\\schedstat").c_str(), "rb")) {
        unsigned long long runtime = 0;
        if (std::fscanf(f, "%llu", &runtime) == 1) {
          ns += static_cast<double>(runtime);
          any = true;
        }
        std::fclose(f);
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  if (any && ns > 0) return ns / 1e6;
  FILE* f = std::fopen((dir + "\\stat").c_str(), "rb");
  if (!f) return -1;
  char buffer[1024] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');  // after the command name
  if (!p) return -1;
  unsigned long long utime = 0, stime = 0;
  // Fields 3..13 come first: state, ppid, pgrp, session, tty, tpgid, flags,
  // minflt, cminflt, majflt, cmajflt.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) !=
      2)
    return -1;
  return (utime + stime) * 10.0;
}

/// The Linux pid of this prefix's wineserver, or "".
std::string WineserverPid() {
  char prefix[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) return "";
  const std::string wanted = std::string("WINEPREFIX=") + prefix;
  return FindLinuxPid([&](const std::string& pid, const std::vector<std::string>& args) {
    if (args.empty() || args[0].find("wineserver") == std::string::npos) return false;
    std::string env;
    if (FILE* f = std::fopen(("Z:\\proc\\" + pid + "\\environ").c_str(), "rb")) {
      for (int c; (c = std::fgetc(f)) != EOF;) env += static_cast<char>(c);
      std::fclose(f);
    }
    return env.find(wanted + '\0') != std::string::npos ||
           env.find(wanted + "/" + '\0') != std::string::npos;
  });
}

struct Find {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindVisible(HWND h, LPARAM param) {
  Find* f = reinterpret_cast<Find*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == f->pid && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == nullptr) {
    f->found = h;
    return FALSE;
  }
  return TRUE;
}

/// The first visible, unowned top-level window of the process, or 0.
HWND WindowOf(DWORD pid) {
  Find f = {pid, nullptr};
  EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

HWND WaitWindow(const Child& c, double seconds) {
  const double deadline = Now() + seconds;
  while (Now() < deadline) {
    if (HWND h = WindowOf(c.pi.dwProcessId)) return h;
    Sleep(1);
  }
  return nullptr;
}

/// Any window of the process, shown or not (a program in automatic mode is minimized).
BOOL CALLBACK FindAny(HWND h, LPARAM param) {
  Find* f = reinterpret_cast<Find*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char caption[16];
  if (pid == f->pid && GetWindowTextA(h, caption, sizeof caption) &&
      lstrcmpA(caption, "Wendax") == 0) {
    f->found = h;
    return FALSE;
  }
  return TRUE;
}

void CloseProgram(Child& c) {
  Find f = {c.pi.dwProcessId, nullptr};
  EnumWindows(FindAny, reinterpret_cast<LPARAM>(&f));
  if (f.found)
    PostMessageA(f.found, WM_CLOSE, 0, 0);
  else
    PostThreadMessageA(c.pi.dwThreadId, WM_QUIT, 0, 0);
  if (!c.WaitEnd(10000)) TerminateProcess(c.pi.hProcess, 1);
  c.End();
}

int Idle(int seconds, const std::string& wendaxExe, const std::string& minimalExe, int watched,
         const std::string& label, int others, int below) {
  Child host = StartHost(others, watched, below);
  Child wendax, timer, walk, windowed;
  if (!wendax.Start("\"" + wendaxExe + "\" auto", false)) Die("start wendax");
  if (!timer.Start("\"" + minimalExe + "\" timer", false)) Die("start minimal");
  if (!walk.Start("\"" + minimalExe + "\" walk", false)) Die("start minimal");
  if (!windowed.Start("\"" + minimalExe + "\" wintimer", false)) Die("start minimal");
  Sleep(3000 + static_cast<DWORD>(others));  // all past their start-up and first walks
  // Windows' own figure where it has one, Linux's under Wine.
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  struct Measured {
    Child* child;
    std::string pid;
    double start = 0, end = 0;
  } runs[] = {{&wendax, LinuxPid(wendaxExe, "auto")},
              {&timer, LinuxPid(minimalExe, "timer")},
              {&walk, LinuxPid(minimalExe, "walk")},
              {&windowed, LinuxPid(minimalExe, "wintimer")},
              {nullptr, wine ? WineserverPid() : ""}};  // the server does part of each call's work
  auto cpu = [&](const Measured& m) {
    if (!wine) return m.child ? CpuMs(m.child->pi.hProcess) : 0.0;
    return m.pid.empty() ? -1.0 : LinuxCpuMs(m.pid);
  };
  for (Measured& m : runs) m.start = cpu(m);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  for (Measured& m : runs) m.end = cpu(m);
  const bool running =
      !wendax.WaitEnd(0) && !timer.WaitEnd(0) && !walk.WaitEnd(0) && !windowed.WaitEnd(0);
  const int windows = TopLevelCount();
  CloseProgram(wendax);
  for (Child* c : {&timer, &walk, &windowed}) {
    PostThreadMessageA(c->pi.dwThreadId, WM_QUIT, 0, 0);
    c->End();
  }
  EndHost(host);
  for (int i = 0; i < 4; ++i)
    if (runs[i].start < 0 || runs[i].end < 0)
      Die(("no process times of program " + std::to_string(i)).c_str());
  const double w = runs[0].end - runs[0].start, t = runs[1].end - runs[1].start,
               k = runs[2].end - runs[2].start, v = runs[3].end - runs[3].start,
               s = runs[4].end - runs[4].start;
  std::printf(
      "idle exe=%s watched=%d below=%d seconds=%d windows=%d toplevel=%d wendax_cpu_ms=%.2f "
      "timer_cpu_ms=%.2f "
      "walk_cpu_ms=%.2f wintimer_cpu_ms=%.2f ratio_timer=%.3f ratio_walk=%.3f "
      "ratio_wintimer=%.3f wineserver_cpu_ms=%.2f source=%s running=%d\n",
      label.c_str(), watched, below, seconds, others, windows, w, t, k, v, t > 0 ? w / t : 0.0,
      k > 0 ? w / k : 0.0, v > 0 ? w / v : 0.0, s, wine ? "proc" : "GetProcessTimes",
      running ? 1 : 0);
  return running ? 0 : 1;
}

// --- churn: another program making and destroying windows ----------------------

struct ChurnPlan {
  double seconds;
  volatile LONG made;
};

// Steps of 10 ms: the windows of the step before go, this step's come.
DWORD WINAPI ChurnThread(void* param) {
  auto* plan = static_cast<ChurnPlan*>(param);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = instance;
  wc.lpszClassName = "BenchChurn";
  RegisterClassA(&wc);
  const double t0 = Now();
  std::vector<HWND> alive;
  for (int step = 0; Now() - t0 < plan->seconds; ++step) {
    for (HWND h : alive) DestroyWindow(h);
    alive.clear();
    const LONG due = static_cast<LONG>(1000 * (Now() - t0));
    while (plan->made < due) {
      alive.push_back(CreateWindowA("BenchChurn", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    instance, nullptr));
      InterlockedIncrement(&plan->made);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const double next = t0 + (step + 1) * 0.010;
    if (next > Now()) Sleep(static_cast<DWORD>((next - Now()) * 1000));
  }
  for (HWND h : alive) DestroyWindow(h);
  return 0;
}

BOOL CALLBACK FindPushButton(HWND h, LPARAM found) {
  char cls[16];
  if (GetClassNameA(h, cls, sizeof cls) && lstrcmpiA(cls, "Button") == 0 &&
      (GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
  }
  return TRUE;
}

int ChurnBench(int seconds, const std::string& wendaxExe, const std::string& minimalExe,
               const std::string& label, const std::string& mode) {
  Child host = StartHost(50);
  Child wendax, walk;
  const bool automatic = mode == "auto";
  if (!wendax.Start("\"" + wendaxExe + "\"" + (automatic ? " auto" : ""), false))
    Die("start wendax");
  if (!walk.Start("\"" + minimalExe + "\" walk", false)) Die("start minimal");
  Sleep(3000);  // both past their start-up and first walks
  Find f = {wendax.pi.dwProcessId, nullptr};
  EnumWindows(FindAny, reinterpret_cast<LPARAM>(&f));
  if (!f.found) Die("no wendax window");
  if (!automatic) {
    HWND button = nullptr;
    EnumChildWindows(f.found, FindPushButton, reinterpret_cast<LPARAM>(&button));
    if (!button) Die("no button");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored);
  }
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  const std::string pids[2] = {wine ? LinuxPid(wendaxExe, automatic ? "auto" : "") : "",
                               wine ? LinuxPid(minimalExe, "walk") : ""};
  auto cpu = [&](int i) {
    Child& c = i == 0 ? wendax : walk;
    if (!wine) return CpuMs(c.pi.hProcess);
    return pids[i].empty() ? -1.0 : LinuxCpuMs(pids[i]);
  };
  ChurnPlan plan = {seconds + 2.0, 0};
  HANDLE churn = CreateThread(nullptr, 0, ChurnThread, &plan, 0, nullptr);
  Sleep(1000);  // the churn under way
  const double start[2] = {cpu(0), cpu(1)};
  std::vector<double> answers;
  for (const double t0 = Now(); Now() - t0 < seconds;) {
    const double sent = Now();
    DWORD_PTR ignored = 0;
    const bool answered =
        SendMessageTimeoutA(f.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) != 0;
    answers.push_back(answered ? (Now() - sent) * 1000 : 5000.0);
    Sleep(20);
  }
  const double end[2] = {cpu(0), cpu(1)};
  WaitForSingleObject(churn, 10000);
  CloseHandle(churn);
  const bool running = !wendax.WaitEnd(0) && !walk.WaitEnd(0);
  CloseProgram(wendax);
  PostThreadMessageA(walk.pi.dwThreadId, WM_QUIT, 0, 0);
  walk.End();
  EndHost(host);
  for (int i = 0; i < 2; ++i)
    if (start[i] < 0 || end[i] < 0) Die("no process times");
  const double w = end[0] - start[0], k = end[1] - start[1];
  std::printf(
      "churn exe=%s mode=%s seconds=%d made=%ld wendax_cpu_ms=%.2f walk_cpu_ms=%.2f "
      "ratio_walk=%.3f answers=%zu answer_p50_ms=%.1f answer_p95_ms=%.1f "
      "answer_max_ms=%.1f running=%d\n",
      label.c_str(), mode.c_str(), seconds, static_cast<long>(plan.made), w, k, k > 0 ? w / k : 0.0,
      answers.size(), Median(answers), Percentile(answers, 0.95), Percentile(answers, 1.0),
      running ? 1 : 0);
  return running ? 0 : 1;
}

// --- restend: a browser window opened as the watch's rest ends ---------------

int RestEnd(int fromMs, int toMs, int stepMs,
            const std::vector<std::pair<std::string, std::string>>& exes) {
  const double limitMs = 3000.0;
  Child host = StartHost(50);
  int failed = 0;
  for (const auto& [label, exe] : exes) {
    std::vector<double> times;
    std::string each;
    int missed = 0;
    for (int at = fromMs; at <= toMs; at += stepMs) {
      Child wendax;
      if (!wendax.Start("\"" + exe + "\" auto", false)) Die("start wendax");
      Sleep(3000);  // past its start-up and first walks
      ChurnPlan plan = {4.0, 0};
      HANDLE churn = CreateThread(nullptr, 0, ChurnThread, &plan, 0, nullptr);
      const double t0 = Now();
      while ((Now() - t0) * 1000 < at) Sleep(5);
      host.Say("open\n");
      std::string line;
      if (!host.Expect("zoomed", &line)) Die("host gone");
      const double ms = std::atof(line.c_str() + line.find('=') + 1);
      if (ms < 0) ++missed;
      times.push_back(ms < 0 ? limitMs : ms);
      each += (each.empty() ? "" : ",") + std::to_string(at) + ":" +
              std::to_string(static_cast<int>(ms < 0 ? limitMs : ms));
      WaitForSingleObject(churn, 10000);
      CloseHandle(churn);
      if (wendax.WaitEnd(0)) ++failed;
      CloseProgram(wendax);
    }
    std::printf(
        "restend exe=%s from_ms=%d to_ms=%d step_ms=%d trials=%zu missed=%d median_ms=%.1f "
        "p95_ms=%.1f max_ms=%.1f each=%s\n",
        label.c_str(), fromMs, toMs, stepMs, times.size(), missed, Median(times),
        Percentile(times, 0.95), Percentile(times, 1.0), each.c_str());
  }
  EndHost(host);
  return failed ? 1 : 0;
}

// --- react: creation of a browser window to it being maximized ----------------

struct ArrivalPlan {
  std::string how = "now";  // now, late, toplevel: as the host's open says
  int low = 0, high = 0;    // the delay's range, ms
};

void SetKiller(bool on);

int React(int trials, int others, int watched, const ArrivalPlan& arrival, bool advert,
          const std::vector<std::pair<std::string, std::string>>& exes) {
  const std::string& how = arrival.how;
  const std::string delay = arrival.low == arrival.high
                                ? std::to_string(arrival.low)
                                : std::to_string(arrival.low) + "-" + std::to_string(arrival.high);
  // A window not maximized within the host's limit counts as that limit.
  const double limitMs = how == "toplevel" ? 4000.0 : 3000.0;
  Child host = StartHost(others, watched);
  // The same moments for every exe: a fixed seed, each trial at a random
  // phase of the tick.
  int failed = 0;
  for (std::size_t k = 0; k < exes.size(); ++k) {
    // Which goes first changes with the state, so that drift does not favour one.
    const auto& [label, exe] =
        exes[(k + static_cast<std::size_t>(others > 0) + static_cast<std::size_t>(watched > 0)) %
             exes.size()];
    SetKiller(advert);
    Child wendax;
    if (!wendax.Start("\"" + exe + "\" auto", false)) Die("start wendax");
    // Past its start-up and its first walks, so that the ticks have settled
    // into pausing (nothing watched) or running (a window watched).
    Sleep(3000 + static_cast<DWORD>(others));
    unsigned seed = 13, delays = 29;
    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < trials; ++i) {
      seed = seed * 1103515245u + 12345u;
      Sleep(300 + (seed >> 8) % 1000);
      const std::string verb = advert ? "open+" : "open";
      std::string open = verb + "\n";
      if (how != "now") {
        delays = delays * 1103515245u + 12345u;
        const int span = arrival.high - arrival.low + 1;
        const int ms = arrival.low + static_cast<int>((delays >> 8) % static_cast<unsigned>(span));
        open = verb + " " + how + " " + std::to_string(ms) + "\n";
      }
      host.Say(open.c_str());
      std::string line;
      if (!host.Expect("zoomed", &line)) Die("host gone");
      const double ms = std::atof(line.c_str() + line.find('=') + 1);
      // So that it shows in p95 and max.
      if (ms < 0) ++missed;
      times.push_back(ms < 0 ? limitMs : ms);
    }
    const bool running = !wendax.WaitEnd(0);
    const int windows = TopLevelCount();
    CloseProgram(wendax);
    SetKiller(false);
    std::printf(
        "react exe=%s others=%d watched=%d arrival=%s delay_ms=%s advert=%d toplevel=%d "
        "trials=%d missed=%d median_ms=%.1f p95_ms=%.1f max_ms=%.1f min_ms=%.1f running=%d\n",
        label.c_str(), others, watched, how.c_str(), delay.c_str(), advert ? 1 : 0, windows, trials,
        missed, Median(times), Percentile(times, 0.95), Percentile(times, 1.0),
        Percentile(times, 0.0), running ? 1 : 0);
    if (!running) ++failed;
  }
  EndHost(host);
  return failed ? 1 : 0;
}

// --- burst: many hidden browser windows at once ----------------------------

enum : UINT_PTR { kShowTimer = 1 };

struct BurstWindow {
  HWND h = nullptr;
  double made = 0, shown = -1, maximized = -1;  // Now(), -1: not yet
  bool zoomedHidden = false;
};

CRITICAL_SECTION g_burstLock;

LRESULT CALLBACK BurstProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* w = reinterpret_cast<BurstWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (w && msg == WM_TIMER && wParam == kShowTimer) {
    KillTimer(h, kShowTimer);
    EnterCriticalSection(&g_burstLock);
    w->shown = Now();  // visible inside the call
    LeaveCriticalSection(&g_burstLock);
    ShowWindow(h, SW_SHOWNORMAL);
    return 0;
  }
  if (w && msg == WM_SIZE && wParam == SIZE_MAXIMIZED) {
    EnterCriticalSection(&g_burstLock);
    if (w->maximized < 0) {
      w->maximized = Now();
      w->zoomedHidden = w->shown < 0;
    }
    LeaveCriticalSection(&g_burstLock);
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// The windows of one thread of the burst: a browser runs its windows on a
// few threads, and one thread that shows and resizes 200 windows would fall
// seconds behind its own timers.
struct BurstShare {
  BurstWindow* windows;
  int first, count;
  HANDLE made;
  volatile LONG* done;
};

DWORD WINAPI BurstThread(void* param) {
  const BurstShare& share = *static_cast<BurstShare*>(param);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  char caption[80];
  for (int i = share.first; i < share.first + share.count; ++i) {
    std::snprintf(caption, sizeof caption, "Sitzung %d - Microsoft Internet Explorer", i);
    HWND h = CreateWindowA("IEFrame", caption, WS_OVERLAPPEDWINDOW, 20 + i % 40 * 10,
                           20 + i % 30 * 10, 600, 400, nullptr, nullptr, instance, nullptr);
    if (!h) Die("CreateWindow burst");
    share.windows[i].h = h;
    share.windows[i].made = Now();
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&share.windows[i]));
    CreateWindowA("WorkerA", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr, instance,
                  nullptr);
    SetTimer(h, kShowTimer, 1000, nullptr);
    // The windows made first are shown on time while the others are made.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  SetEvent(share.made);
  while (!*share.done) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  for (int i = share.first; i < share.first + share.count; ++i) DestroyWindow(share.windows[i].h);
  return 0;
}

/// The CPU time of the calling thread, in ms: the scheduler's nanoseconds
/// through drive Z:, else the system's 100 ns units.
double ThreadCpuMs() {
  if (FILE* f = std::fopen("Z:\\proc\\thread-self\\schedstat", "rb")) {
    unsigned long long ns = 0;
    const bool read = std::fscanf(f, "%llu", &ns) == 1;
    std::fclose(f);
    if (read) return ns / 1e6;
  }
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

void RegisterBurstClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeCriticalSection(&g_burstLock);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const char* name : {"IEFrame", "WorkerA"}) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BurstProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

/// One burst's windows, made on their threads from Begin on.
struct BurstRun {
  static constexpr int kThreads = 50;
  explicit BurstRun(int n) : windows(static_cast<std::size_t>(n)) {
    const int threadCount = std::min(kThreads, n);
    for (int t = 0, first = 0; t < threadCount; ++t) {
      const int count = n / threadCount + (t < n % threadCount ? 1 : 0);
      made.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
      shares.push_back(BurstShare{windows.data(), first, count, made.back(), &done});
      first += count;
    }
    for (BurstShare& share : shares)
      threads.push_back(CreateThread(nullptr, 0, BurstThread, &share, 0, nullptr));
  }
  void WaitMade() {
    WaitForMultipleObjects(static_cast<DWORD>(made.size()), made.data(), TRUE, INFINITE);
  }
  ~BurstRun() {
    InterlockedExchange(&done, 1);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE h : threads) CloseHandle(h);
    for (HANDLE h : made) CloseHandle(h);
  }
  std::vector<BurstWindow> windows;
  volatile LONG done = 0;
  std::vector<BurstShare> shares;
  std::vector<HANDLE> threads, made;
};

// The creation watch as the tick planning sees it: each window of the burst
// once it is made, all of them (no report lost).
class BurstWatch : public wendax::WindowWatch {
 public:
  explicit BurstWatch(BurstRun& run) : run_(run), told_(run.windows.size()) {}
  bool Start(const std::vector<std::string>&) override { return true; }
  void Stop() override {}
  bool Take(std::vector<wendax::Hwnd>* windows) override {
    windows->clear();
    EnterCriticalSection(&g_burstLock);
    for (std::size_t i = 0; i < told_.size(); ++i) {
      const HWND h = run_.windows[i].h;
      if (!h || told_[i]) continue;
      told_[i] = true;
      windows->push_back(static_cast<wendax::Hwnd>(reinterpret_cast<std::intptr_t>(h)));
    }
    LeaveCriticalSection(&g_burstLock);
    return true;
  }
  bool WatchesBelow() override { return false; }
  void SetListener(Listener*) override {}
  /// Whether a window was made that no take handed over yet.
  bool Waiting() {
    EnterCriticalSection(&g_burstLock);
    bool any = false;
    for (std::size_t i = 0; i < told_.size() && !any; ++i) any = run_.windows[i].h && !told_[i];
    LeaveCriticalSection(&g_burstLock);
    return any;
  }

 private:
  BurstRun& run_;
  std::vector<bool> told_;
};

int Looks(int n, int rounds) {
  RegisterBurstClasses();
  constexpr double kSpan = 3.0;
  double lookCpu = 0, lookMs = 0, walkCpu = 0, walkMs = 0;
  int looks = 0, looksWalked = 0, walks = 0, maximized = 0;
  wendax::Win32WindowManager wm;
  wendax::Win32Text text;
  wendax::Win32Registry registryApi;
  wendax::basRegistry registry(registryApi, text);
  QuietUi ui;
  for (int round = 0; round < rounds; ++round) {
    {
      BurstRun run(n);
      const double t0 = Now();
      wendax::clsWendax wendax(wm, registry, text, ui);
      wendax.init();
      BurstWatch watch(run);
      wendax::QuietTicks quiet(watch, wm, text, wendax);
      double next = t0;
      while (Now() - t0 < kSpan) {
        // Asleep until the next look, or a note, which brings one 10 ms later.
        while (Now() < next && Now() - t0 < kSpan) {
          if (watch.Waiting()) next = std::min(next, Now() + 0.010);
          Sleep(1);
        }
        if (Now() - t0 >= kSpan) break;
        std::vector<wendax::Hwnd> noted;
        const bool complete = watch.Take(&noted);
        const double c0 = ThreadCpuMs(), w0 = Now();
        const wendax::TickPlan plan = quiet.Plan(noted, complete);
        lookMs += (Now() - w0) * 1000;
        lookCpu += ThreadCpuMs() - c0;
        ++looks;
        wendax::CycleReport report;
        if (plan.walk) {
          wendax.Maximize(false, plan.cycle, &report);
          ++looksWalked;
        }
        const wendax::TimerPace pace = quiet.Learn(report);
        next = pace == wendax::TimerPace::Soon     ? Now() + quiet.LookIn() / 1000.0
               : pace == wendax::TimerPace::Steady ? Now() + 1.0
                                                   : t0 + kSpan + 1;
      }
      maximized += wendax::HandledListProbe::Count(wendax);
    }
    Sleep(1000);
    {
      BurstRun run(n);
      const double t0 = Now();
      for (int tick = 1; tick <= static_cast<int>(kSpan); ++tick) {
        while (Now() - t0 < tick) Sleep(1);
        const double c0 = ThreadCpuMs(), w0 = Now();
        FloorLoop();
        walkMs += (Now() - w0) * 1000;
        walkCpu += ThreadCpuMs() - c0;
        ++walks;
      }
    }
    Sleep(1000);
  }
  std::printf(
      "looks windows=%d rounds=%d span_s=%.0f looks=%d looks_walked=%d maximized=%d "
      "look_cpu_ms=%.1f look_call_ms=%.1f walks=%d walk_cpu_ms=%.1f walk_call_ms=%.1f "
      "ratio_cpu=%.3f ratio_time=%.3f\n",
      n, rounds, kSpan, looks, looksWalked, maximized, lookCpu / rounds, lookMs / rounds, walks,
      walkCpu / rounds, walkMs / rounds, walkCpu > 0 ? lookCpu / walkCpu : 0.0,
      walkMs > 0 ? lookMs / walkMs : 0.0);
  return 0;
}

int Burst(int n, int rounds, const std::vector<std::pair<std::string, std::string>>& exes) {
  RegisterBurstClasses();
  constexpr double kLimitMs = 5000;
  int failed = 0;
  for (const auto& [label, exe] : exes) {
    Child wendax;
    if (!wendax.Start("\"" + exe + "\" auto", false)) Die("start wendax");
    Sleep(3000);  // past its start-up and first walks: the ticks have paused
    std::vector<double> times;
    int maximized = 0, zoomedHidden = 0, early = 0, undone = 0, never = 0;
    for (int round = 0; round < rounds; ++round) {
      {
        BurstRun run(n);
        run.WaitMade();
        const std::vector<BurstWindow>& windows = run.windows;
        // Until each is shown and maximized, or the limit after the last show.
        auto settled = [&] {
          EnterCriticalSection(&g_burstLock);
          double last = 0;
          bool all = true, maximizedAll = true;
          for (const BurstWindow& w : windows) {
            all = all && w.shown >= 0;
            last = std::max(last, w.shown);
            maximizedAll = maximizedAll && w.maximized >= 0;
          }
          LeaveCriticalSection(&g_burstLock);
          return all && (maximizedAll || Now() - last > kLimitMs / 1000);
        };
        for (const double t0 = Now(); !settled() && Now() - t0 < 30;) Sleep(10);
        EnterCriticalSection(&g_burstLock);
        for (const BurstWindow& w : windows) {
          if (IsZoomed(w.h)) ++maximized;
          // Not maximized in the end: maximized once and given its normal size
          // back (by its own show), or never maximized.
          if (!IsZoomed(w.h)) ++(w.maximized >= 0 ? undone : never);
          if (w.zoomedHidden) ++zoomedHidden;
          // Within 2 s of its creation a hidden window is still held.
          if (w.zoomedHidden && w.maximized - w.made < 1.9) ++early;
          const bool after = w.shown >= 0 && w.maximized >= w.shown;
          times.push_back(after ? std::min(kLimitMs, (w.maximized - w.shown) * 1000) : kLimitMs);
        }
        LeaveCriticalSection(&g_burstLock);
      }  // the burst's threads end here
      Sleep(1000);
    }
    const bool running = !wendax.WaitEnd(0);
    CloseProgram(wendax);
    std::printf(
        "burst exe=%s windows=%d rounds=%d ended_maximized=%d maximized_hidden=%d "
        "maximized_hidden_early=%d undone=%d never=%d median_ms=%.1f p95_ms=%.1f max_ms=%.1f "
        "running=%d\n",
        label.c_str(), n, rounds, maximized, zoomedHidden, early, undone, never, Median(times),
        Percentile(times, 0.95), Percentile(times, 1.0), running ? 1 : 0);
    if (!running) ++failed;
  }
  return failed ? 1 : 0;
}

// --- memory: resident memory after the start and after many passes ------------

struct Resident {
  double workingSetKb = -1, rssKb = -1;
};

Resident ResidentOf(const Child& c, const std::string& linuxPid) {
  Resident r;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(c.pi.hProcess, &counters, sizeof counters))
    r.workingSetKb = static_cast<double>(counters.WorkingSetSize) / 1024;
  if (FILE* f = std::fopen(("Z:\\proc\\" + linuxPid + "\\status").c_str(), "rb")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmRSS:", 6) == 0) r.rssKb = std::atof(line + 6);
    std::fclose(f);
  }
  return r;
}

int Memory(int passes, const std::string& wendaxExe, const std::string& minimalExe) {
  Child host = StartHost(50);
  Child wendax, minimal;
  if (!wendax.Start("\"" + wendaxExe + "\"", false)) Die("start wendax");
  if (!minimal.Start("\"" + minimalExe + "\" window", false)) Die("start minimal");
  HWND form = WaitWindow(wendax, 20);
  if (!form || !WaitWindow(minimal, 20)) Die("no window shown");
  HWND button = nullptr;
  EnumChildWindows(form, FindPushButton, reinterpret_cast<LPARAM>(&button));
  if (!button) Die("no button");
  Sleep(2000);  // both past their start
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  const std::string pids[2] = {wine ? LinuxPid(wendaxExe, "") : "",
                               wine ? LinuxPid(minimalExe, "window") : ""};
  const Resident start[2] = {ResidentOf(wendax, pids[0]), ResidentOf(minimal, pids[1])};
  for (int i = 0; i < passes; ++i) {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored))
      Die("click not answered");
  }
  Sleep(1000);
  const Resident after[2] = {ResidentOf(wendax, pids[0]), ResidentOf(minimal, pids[1])};
  const bool running = !wendax.WaitEnd(0) && !minimal.WaitEnd(0);
  CloseProgram(wendax);
  PostThreadMessageA(minimal.pi.dwThreadId, WM_QUIT, 0, 0);
  CloseProgram(minimal);
  EndHost(host);
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  std::printf(
      "memory passes=%d wendax_ws_kb=%.0f wendax_ws_after_kb=%.0f minimal_ws_kb=%.0f "
      "minimal_ws_after_kb=%.0f wendax_rss_kb=%.0f wendax_rss_after_kb=%.0f minimal_rss_kb=%.0f "
      "minimal_rss_after_kb=%.0f ratio_ws=%.3f ratio_ws_after=%.3f ratio_rss=%.3f "
      "ratio_rss_after=%.3f growth_ws_kb=%.0f growth_rss_kb=%.0f running=%d\n",
      passes, start[0].workingSetKb, after[0].workingSetKb, start[1].workingSetKb,
      after[1].workingSetKb, start[0].rssKb, after[0].rssKb, start[1].rssKb, after[1].rssKb,
      ratio(start[0].workingSetKb, start[1].workingSetKb),
      ratio(after[0].workingSetKb, after[1].workingSetKb), ratio(start[0].rssKb, start[1].rssKb),
      ratio(after[0].rssKb, after[1].rssKb), after[0].workingSetKb - start[0].workingSetKb,
      after[0].rssKb - start[0].rssKb, running ? 1 : 0);
  return running ? 0 : 1;
}

// --- frozen: a click while windows of another process hang --------------------

struct HungWindow {
  HWND h = nullptr;
  HANDLE ready = nullptr, hung = nullptr, wake = nullptr;
  volatile LONG hangAfter = 0;  // hang once the next WM_NULL is answered
  DWORD thread = 0;
};

enum : UINT { kHangNow = WM_APP + 20 };

LRESULT CALLBACK HungProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* w = reinterpret_cast<HungWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (msg == WM_NULL && w && InterlockedExchange(&w->hangAfter, 0)) {
    ReplyMessage(0);
    WaitForSingleObject(w->wake, 30000);
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

DWORD WINAPI HungThread(void* param) {
  auto* w = static_cast<HungWindow*>(param);
  w->h = CreateWindowA("IEFrame", "Haengt - Microsoft Internet Explorer", WS_OVERLAPPEDWINDOW, 40,
                       40, 500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(w->h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  ShowWindow(w->h, SW_SHOWNORMAL);
  SetEvent(w->ready);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!msg.hwnd && msg.message == kHangNow) {
      SetEvent(w->hung);
      WaitForSingleObject(w->wake, 30000);
      continue;
    }
    DispatchMessageA(&msg);
  }
  DestroyWindow(w->h);
  return 0;
}

void SetOption(const char* name, bool on) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\BELORAN\\Wendax\\Window", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    Die("settings key");
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(on ? "1" : "0"), 2);
  RegCloseKey(key);
}

void SetBottom(bool on) { SetOption("Bottom", on); }
void SetKiller(bool on) { SetOption("Killer", on); }

int Frozen(int reps, const std::string& wendaxExe) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HungProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "IEFrame";
  RegisterClassA(&wc);
  for (const bool bottom : {false, true}) {
    for (const int count : {1, 12}) {
      SetBottom(bottom);
      Child wendax;
      if (!wendax.Start("\"" + wendaxExe + "\"", false)) Die("start wendax");
      HWND form = WaitWindow(wendax, 20);
      HWND button = nullptr;
      if (form) EnumChildWindows(form, FindPushButton, reinterpret_cast<LPARAM>(&button));
      if (!button) Die("no button");
      std::vector<double> times;
      for (int rep = 0; rep < reps; ++rep) {
        std::vector<HungWindow> windows(static_cast<std::size_t>(count));
        std::vector<HANDLE> threads;
        for (HungWindow& w : windows) {
          w.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
          w.hung = CreateEventA(nullptr, TRUE, FALSE, nullptr);
          w.wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
          threads.push_back(CreateThread(nullptr, 0, HungThread, &w, 0, &w.thread));
          WaitForSingleObject(w.ready, INFINITE);
        }
        for (HungWindow& w : windows) {
          if (count == 1) {
            InterlockedExchange(&w.hangAfter, 1);
          } else {
            PostThreadMessageA(w.thread, kHangNow, 0, 0);
            WaitForSingleObject(w.hung, INFINITE);
          }
        }
        DWORD_PTR ignored = 0;
        const double t0 = Now();
        const bool answered =
            SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 20000, &ignored) != 0;
        times.push_back(answered ? (Now() - t0) * 1000 : 20000.0);
        for (HungWindow& w : windows) {
          SetEvent(w.wake);
          PostThreadMessageA(w.thread, WM_QUIT, 0, 0);
        }
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
        for (std::size_t i = 0; i < windows.size(); ++i) {
          CloseHandle(threads[i]);
          for (HANDLE e : {windows[i].ready, windows[i].hung, windows[i].wake}) CloseHandle(e);
        }
      }
      CloseProgram(wendax);
      std::printf("frozen windows=%d bottom=%d reps=%d median_ms=%.1f max_ms=%.1f\n", count,
                  bottom ? 1 : 0, reps, Median(times), Percentile(times, 1.0));
    }
  }
  SetBottom(false);
  return 0;
}

int Steps(int reps, const std::string& stepsExe, const std::string& mode) {
  Child host = StartHost(50);
  const char* names[] = {"loader", "window", "controls", "settings", "pass",
                         "watch",  "load",   "show",     "after",    "total"};
  constexpr int kSteps = 10;
  std::vector<double> steps[kSteps];
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const double perMs = static_cast<double>(frequency.QuadPart) / 1000.0;
  for (int i = 0; i < reps; ++i) {
    Child c;
    LARGE_INTEGER t0;
    QueryPerformanceCounter(&t0);
    if (!c.Start("\"" + stepsExe + "\"" + (mode == "auto" ? " auto" : ""), true)) Die("start");
    std::string line;
    if (!c.Expect("steps", &line)) Die("no steps");
    std::map<std::string, double> v;
    for (const char* key : {"entry", "create", "window", "controls", "load", "loaded", "visible",
                            "shown", "settings_ms", "pass_ms", "watch_ms"}) {
      const std::size_t at = line.find(std::string(" ") + key + "=");
      if (at != std::string::npos)
        v[key] = std::atof(line.c_str() + at + std::strlen(key) + 2);
      else if (std::strcmp(key, "visible") != 0)  // an earlier tree's line has none
        Die("steps: a figure is missing");
    }
    if (!v.count("visible")) v["visible"] = v["shown"];
    const auto ms = [&](const char* from, const char* to) {
      return (v[to] - (from ? v[from] : static_cast<double>(t0.QuadPart))) / perMs;
    };
    const double loadMs = ms("load", "loaded");
    const double seams = v["settings_ms"] + v["pass_ms"] + v["watch_ms"];
    const double figures[kSteps] = {ms(nullptr, "entry"),
                                    ms("create", "window"),
                                    ms("window", "controls"),
                                    v["settings_ms"],
                                    v["pass_ms"],
                                    v["watch_ms"],
                                    loadMs - seams,
                                    ms("loaded", "visible"),
                                    ms("visible", "shown"),
                                    ms(nullptr, "visible")};
    for (int k = 0; k < kSteps; ++k) steps[k].push_back(figures[k]);
    CloseProgram(c);
  }
  EndHost(host);
  std::printf("steps mode=%s reps=%d", mode.c_str(), reps);
  for (int k = 0; k < kSteps; ++k) std::printf(" %s_ms=%.2f", names[k], Median(steps[k]));
  std::printf("\n");
  return 0;
}

int Startup(int reps, const std::string& wendaxExe, const std::string& minimalExe,
            const std::string& oldExe) {
  // wendax.exe, the minimal window, the minimal window with common controls,
  // and the earlier wendax.exe when given.
  std::vector<std::string> lines = {"\"" + wendaxExe + "\"", "\"" + minimalExe + "\" window",
                                    "\"" + minimalExe + "\" controls"};
  if (!oldExe.empty()) lines.push_back("\"" + oldExe + "\"");
  const int n = static_cast<int>(lines.size());
  std::vector<std::vector<double>> times(lines.size());
  // Each round starts every program once, one after the other, so that a
  // round's programs share the machine's load of that moment; the ratios are
  // taken within a round, and their median and quartiles over the rounds.
  std::vector<std::vector<double>> ratios(lines.size());
  std::vector<double> oldRatios;  // the earlier one against the minimal window
  for (int i = 0; i < reps; ++i) {
    std::vector<double> round(lines.size());
    for (int k = 0; k < n; ++k) {
      const int which = (i + k) % n;  // each goes first in turn
      Sleep(50);                      // the previous one's end settled
      Child c;
      const double t0 = Now();
      if (!c.Start(lines[which], false)) Die("start");
      if (!WaitWindow(c, 20)) Die("no window shown");
      round[which] = (Now() - t0) * 1000;
      times[which].push_back(round[which]);
      CloseProgram(c);
    }
    for (int k = 1; k < n; ++k) ratios[k].push_back(round[0] / round[k]);
    if (n > 3) oldRatios.push_back(round[3] / round[1]);
  }
  std::printf("startup reps=%d wendax_ms=%.1f minimal_ms=%.1f controls_ms=%.1f", reps,
              Median(times[0]), Median(times[1]), Median(times[2]));
  if (n > 3) std::printf(" old_ms=%.1f old_ratio=%.3f", Median(times[3]), Median(oldRatios));
  const char* names[] = {"", "ratio", "ratio_controls", "ratio_old"};
  for (int k = 1; k < n; ++k)
    std::printf(" %s=%.3f %s_p25=%.3f %s_p75=%.3f", names[k], Median(ratios[k]), names[k],
                Percentile(ratios[k], 0.25), names[k], Percentile(ratios[k], 0.75));
  std::printf("\n");
  return 0;
}

// --- timer: when the form's ticks come -----------------------------------------

class TickTimes : public wendax::FormEvents {
 public:
  void OnLoad() override {}
  void OnButtonClick() override {}
  void OnCheckBoxClick() override {}
  void OnMenuClick(wendax::Ctl) override {}
  void OnTimer() override { times.push_back(Now()); }
  bool OnCloseRequest() override { return false; }
  void OnUnload() override {}
  std::vector<double> times;
};

/// The form's message loop until `count` ticks came or `seconds` passed.
void RunTicks(const TickTimes& events, std::size_t count, double seconds) {
  const double end = Now() + seconds;
  while (events.times.size() < count && Now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

int Timer(int reps) {
  TickTimes events;
  wendax::Win32Form form(GetModuleHandleW(nullptr), wendax::DesignTexts());
  form.SetEvents(events);
  if (!form.Create()) Die("form");
  form.Load(SW_SHOWMINNOACTIVE);
  std::vector<double> soonFirst, soonPeriod, steadyFirst, steadyPeriod, againFirst;
  for (int i = 0; i < reps; ++i) {
    for (bool soon : {true, false}) {
      form.SetTimerInterval(soon ? 1000 : 0);
      events.times.clear();
      const double t0 = Now();
      form.SetTimerInterval(soon ? 250 : 1000);
      RunTicks(events, 2, 5);
      if (events.times.size() < 2) Die("timer: no ticks");
      (soon ? soonFirst : steadyFirst).push_back((events.times[0] - t0) * 1000);
      (soon ? soonPeriod : steadyPeriod).push_back((events.times[1] - events.times[0]) * 1000);
    }
    form.SetTimerInterval(1000);
    events.times.clear();
    RunTicks(events, 1, 0.6);  // 600 ms into the period: no tick yet
    events.times.clear();
    const double t0 = Now();
    form.SetTimerInterval(1000);
    RunTicks(events, 1, 5);
    if (events.times.empty()) Die("timer: no tick");
    againFirst.push_back((events.times[0] - t0) * 1000);
  }
  form.SetTimerInterval(0);
  DestroyWindow(form.Handle());
  std::printf(
      "timer reps=%d soon_first_ms=%.1f soon_first_max_ms=%.1f soon_period_ms=%.1f "
      "soon_period_max_ms=%.1f steady_first_ms=%.1f steady_first_max_ms=%.1f "
      "steady_period_ms=%.1f steady_period_max_ms=%.1f again_first_ms=%.1f "
      "again_first_max_ms=%.1f\n",
      reps, Median(soonFirst), Percentile(soonFirst, 1.0), Median(soonPeriod),
      Percentile(soonPeriod, 1.0), Median(steadyFirst), Percentile(steadyFirst, 1.0),
      Median(steadyPeriod), Percentile(steadyPeriod, 1.0), Median(againFirst),
      Percentile(againFirst, 1.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "host" && argc >= 3 && argc <= 5)
    return Host(std::atoi(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 0,
                argc == 5 ? std::atoi(argv[4]) : 0);
  if (command == "pass" && argc == 4) return Pass(std::atoi(argv[2]), std::atoi(argv[3]));
  if (command == "timer" && argc == 3) return Timer(std::atoi(argv[2]));
  if (command == "idle" && argc >= 5 && argc <= 9)
    return Idle(std::atoi(argv[2]), argv[3], argv[4], argc >= 6 ? std::atoi(argv[5]) : 0,
                argc >= 7 ? argv[6] : "new", argc >= 8 ? std::atoi(argv[7]) : 50,
                argc == 9 ? std::atoi(argv[8]) : 0);
  if (command == "react" && argc >= 6) {
    std::vector<std::pair<std::string, std::string>> exes;
    ArrivalPlan arrival;
    bool advert = false;
    for (int i = 5; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "advert") {
        advert = true;
        continue;
      }
      if (i == 5 && (arg.rfind("late=", 0) == 0 || arg.rfind("toplevel=", 0) == 0)) {
        const std::size_t eq = arg.find('=');
        arrival.how = arg.substr(0, eq);
        arrival.low = arrival.high = std::atoi(arg.c_str() + eq + 1);
        const std::size_t dash = arg.find('-', eq);
        if (dash != std::string::npos) arrival.high = std::atoi(arg.c_str() + dash + 1);
        if (arrival.low < 0 || arrival.high < arrival.low) Die("react: bad delay range");
        continue;
      }
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos) Die("react: LABEL=WENDAX.EXE expected");
      exes.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    }
    return React(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), arrival, advert, exes);
  }
  if (command == "looks" && argc == 4) return Looks(std::atoi(argv[2]), std::atoi(argv[3]));
  if (command == "burst" && argc >= 5) {
    std::vector<std::pair<std::string, std::string>> exes;
    for (int i = 4; i < argc; ++i) {
      const std::string arg = argv[i];
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos) Die("burst: LABEL=WENDAX.EXE expected");
      exes.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    }
    return Burst(std::atoi(argv[2]), std::atoi(argv[3]), exes);
  }
  if (command == "restend" && argc >= 6) {
    std::vector<std::pair<std::string, std::string>> exes;
    for (int i = 5; i < argc; ++i) {
      const std::string arg = argv[i];
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos) Die("restend: LABEL=WENDAX.EXE expected");
      exes.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    }
    const int step = std::atoi(argv[4]);
    if (step <= 0) Die("restend: STEP must be positive");
    return RestEnd(std::atoi(argv[2]), std::atoi(argv[3]), step, exes);
  }
  if (command == "startup" && (argc == 5 || argc == 6))
    return Startup(std::atoi(argv[2]), argv[3], argv[4], argc == 6 ? argv[5] : "");
  if (command == "frozen" && argc == 4) return Frozen(std::atoi(argv[2]), argv[3]);
  if (command == "memory" && argc == 5) return Memory(std::atoi(argv[2]), argv[3], argv[4]);
  if (command == "steps" && (argc == 4 || argc == 5))
    return Steps(std::atoi(argv[2]), argv[3], argc == 5 ? argv[4] : "");
  if (command == "churn" && argc == 7)
    return ChurnBench(std::atoi(argv[2]), argv[3], argv[4], argv[5], argv[6]);
  std::fprintf(stderr,
               "usage: wine_pass_bench pass N REPS |"
               " idle SECONDS WENDAX MINIMAL [WATCHED [LABEL [WINDOWS [BELOW]]]] |"
               " react TRIALS OTHERS WATCHED [late=MS|toplevel=MS] [advert] LABEL=WENDAX... |"
               " burst WINDOWS ROUNDS LABEL=WENDAX... | looks WINDOWS ROUNDS |"
               " startup REPS WENDAX MINIMAL [OLD] |"
               " frozen REPS WENDAX |"
               " memory PASSES WENDAX MINIMAL |"
               " steps REPS STEPS [auto] |"
               " churn SECONDS WENDAX MINIMAL LABEL auto|manual |"
               " restend FROM TO STEP LABEL=WENDAX... |"
               " host N [M [B]]\n");
  return 2;
}
