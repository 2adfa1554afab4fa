// fakebrowser: browser-like windows of another process, opened on demand for
// the contract and end-to-end tests. It reads one command per line on stdin
// and answers each with exactly one line on stdout. Handles are decimal
// 32-bit values (HandleToLong). Texts are ANSI bytes as given.
//
//   open class=NAME [caption="TEXT"] [x=100 y=100] [w=800 h=600]
//        [state=normal|min|max|hidden] [refuseclose=1] [vanish=1] [unzoom=1] [replace=1]
//        [grow=H] [showafter=MS [show=normal|noactivate]] [closedelay=MS]
//        [parent=host|message [toplevel=MS] [depth=N]] [worker=1]
//        [paneafter=MS [pane=CLASS]] [renameafter=MS retitle="TEXT"]
//                         -> handle of a new top-level window. Each top-level
//                            window has a thread of its own, so one can hang
//                            while the others answer. With vanish=1 the window
//                            destroys itself while it handles WM_NULL, and as
//                            soon as it has been maximized. With unzoom=1 it
//                            gives itself its normal size back each time it has
//                            been maximized, as a quick user would. With
//                            replace=1 it gives itself its normal size back
//                            once, right after it was first maximized, as a
//                            program that sets its own place. With grow=H
//                            it takes height H and a visible "WorkerA" child 60 ms
//                            after it was shown, as a browser finishing its window.
//                            With showafter=MS it is made hidden and shows itself
//                            (SW_SHOWNORMAL, or SW_SHOWNOACTIVATE) MS ms after its
//                            creation, as a program that finishes loading first.
//                            With closedelay=MS it goes only MS ms after WM_CLOSE,
//                            as a browser that unloads its page first.
//                            With parent=... it is made a visible child of a
//                            hidden host window of its own (host) or of the
//                            message-only parent (message), and becomes a
//                            top-level window on the desktop on the command
//                            toplevel, or by itself MS ms after its creation.
//                            With depth=N it stands N levels below that parent,
//                            below N-1 visible "FakePane" windows.
//                            With worker=1 it has a visible "WorkerA" child
//                            from its creation on, as a browser's page pane.
//                            With paneafter=MS it gets a visible child of class
//                            CLASS (default "WorkerA") MS ms after its creation,
//                            and with renameafter=MS the caption TEXT then, as
//                            a browser that finishes its window late.
//   child HWND class=NAME [caption="TEXT"] [visible=1|0] [w=200 h=100]
//                         -> handle of a new child of HWND (a child of a
//                            child gives a grandchild)
//   hang HWND MS          -> "ok" once the thread of HWND has stopped answering
//                            messages; it answers again after MS milliseconds,
//                            or when woken
//   hangafter HWND MS     -> "ok"; the window answers the next WM_NULL, and then
//                            its thread stops answering for MS milliseconds, or
//                            until woken
//   hung HWND             -> "hung=0|1 hangs=N": whether the thread of HWND is in a
//                            hang (of hang or hangafter) now, and how many hangs
//                            it began
//   wake HWND             -> "ok" once the thread of HWND has left its hang
//   clickon HWND BUTTON   -> "ok"; at the next WM_NULL the window first carries
//                            out what was posted to it, then clicks BUTTON (a
//                            window of another program) and waits for that
//                            click, and only then answers
//   clicked HWND          -> "clicked=0|1": whether that click was made
//   slow HWND MS          -> "ok"; from now on the window answers each WM_NULL
//                            only after MS milliseconds
//   count HWND            -> "maximized=N": how often the window became maximized
//   toplevel HWND         -> "ok" once the window (opened with parent=...) is a
//                            top-level window on the desktop, moved there as a
//                            program does: SetParent, the child style traded
//                            for an overlapped one, SetWindowPos SWP_FRAMECHANGED
//   times HWND            -> "toplevel=T shown=T maximized=T made=T pane=T renamed=T":
//                            milliseconds from
//                            just before the window's creation until it became
//                            top-level (0 for one made so), until its program
//                            first showed it (or it came onto the desktop
//                            visible) and until it first became maximized; -1
//                            for what has not happened; then the moment it was
//                            made, in ms on this program's clock; then, as the
//                            first three, when it got its late pane and caption
//   close HWND            -> "ok" after the program destroyed the window
//   show HWND             -> "ok" after the program showed the window (SW_SHOWNORMAL)
//   rename HWND TEXT      -> "ok" after the program gave the window the caption TEXT
//   announce HWND show|name [N]
//                         -> "ok" once the program has reported N times (default
//                            1) that the window was shown or given a new caption
//                            (NotifyWinEvent), as Windows does inside ShowWindow
//                            and SetWindowText
//   sync HWND             -> "ok" once the window has processed every message
//                            posted to it before (or is gone)
//   state HWND            -> "maximized|normal|min visible=0|1 z=N last=0|1
//                            topmost=0|1", z being its place among its siblings
//                            (top-level windows: the whole desktop) from the top
//                            and last=1 when no window lies below it; "gone" when
//                            the window no longer exists
//   closed HWND           -> "wmclose=0|1 destroyed=0|1": whether it received
//                            WM_CLOSE and whether it was destroyed
//   closes HWND           -> "wmclose=N": how often it received WM_CLOSE
//   plan [n=N] ARGS       -> "ok": N (default 1) more windows for the next burst,
//                            ARGS as open takes them for a top-level window,
//                            and style=popup (a tool window of no frame, as a
//                            tool tip or a menu is)
//   burst                 -> "B H1 H2 ...": makes every planned window at once,
//                            in the planned order, taking turns over 50 threads
//                            (the same for every burst), as a browser restoring
//                            its session does, and empties the plan; B numbers
//                            the burst
//   report B              -> one word per window of burst B, in order: its state
//                            (M maximized, N normal, I minimized, H hidden, G gone),
//                            how often it became maximized, then sT when its
//                            program has shown it, T ms after its creation, hT
//                            when it became maximized before that, T ms after
//                            its creation, cK when it received WM_CLOSE K
//                            times, pT and rT when it got its late pane and its
//                            late caption, T ms after its creation; e.g.
//                            "M1s1004", "G0s1012c1", "N1s1010h260", "M1s0p101"
//   churn N MS            -> "ok" at once; then, on a thread of its own, it makes
//                            N top-level windows a second (class "FakeChurn",
//                            hidden), each destroyed about 10 ms after it was
//                            made, for MS milliseconds
//   churned               -> "made=N running=0|1": windows the churn made so far
//   many N CLASS          -> "ok" once one new thread has made N hidden top-level
//                            windows of CLASS, one after the other; they stay
//                            until the program ends
//   pid                   -> the process id
//   quit                  -> "bye", then the process ends
// Anything else answers "error ...". A window that receives WM_CLOSE is
// destroyed, as a browser's would be, unless it was opened with refuseclose=1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

enum : UINT {
  kMakeChild = WM_APP + 1,  // lParam: ChildRequest*
  kHang,                    // wParam: milliseconds
  kDestroy,
  kSync,
  kRestore,
  kTopLevel,
  kMakeWindow,  // a thread message; lParam: OpenRequest*
};
enum : UINT_PTR {
  kGrowTimer = 1,
  kShowTimer,
  kTopLevelTimer,
  kCloseTimer,
  kPaneTimer,
  kRenameTimer
};

// Milliseconds on a steady clock of this process.
double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

struct Info {
  bool refuseClose = false;
  bool gotClose = false;
  int closeCount = 0;
  bool destroyed = false;
  bool vanish = false;
  bool unzoom = false;
  bool replace = false;    // not yet placed normal after its first maximize
  bool maximized = false;  // as of its last WM_SIZE
  int maximizedCount = 0;
  DWORD slowMs = 0;       // every WM_NULL
  DWORD hangAfterMs = 0;  // once, after answering a WM_NULL
  bool hanging = false;
  int hangs = 0;
  HANDLE wake = nullptr;   // ends a hang early
  HWND clickOn = nullptr;  // clicked at the next WM_NULL
  bool clicked = false;
  DWORD closeDelayMs = 0;
  bool closing = false;
  int showCmd = SW_SHOWNORMAL;  // of a late show
  RECT place = {};              // where it goes on the desktop
  // Now() just before its creation, and the moments after it (ms, -1: not yet).
  double created = 0;
  double toplevelAt = -1;
  double shownAt = -1;
  double maximizedAt = -1;
  bool zoomedHidden = false;          // maximized before its program first showed it
  std::string paneClass = "WorkerA";  // of a late pane
  std::string retitle;                // a late caption
  double paneAt = -1;
  double renamedAt = -1;
};

CRITICAL_SECTION g_lock;
std::map<HWND, Info> g_windows;
std::vector<std::vector<HWND>> g_bursts;
// A thread that runs windows of bursts, which outlive any one of them.
thread_local bool t_pooled = false;
HANDLE g_hangStarted;
HANDLE g_synced;

template <class Change>
void Update(HWND h, Change change) {
  EnterCriticalSection(&g_lock);
  change(g_windows[h]);
  LeaveCriticalSection(&g_lock);
}

Info Get(HWND h) {
  EnterCriticalSection(&g_lock);
  Info info = g_windows[h];
  LeaveCriticalSection(&g_lock);
  return info;
}

LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// On the window's thread, which answers nothing meanwhile; marked hanging by
// the caller before anyone may see it answer.
void Hang(HWND h, DWORD ms) {
  WaitForSingleObject(Get(h).wake, ms);
  Update(h, [](Info& i) { i.hanging = false; });
}

// Before the click: what was posted, such as a restore after a maximize.
void ClickFromWindow(HWND button) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

// Shown by its own program: the moment is taken before the call, which makes
// the window visible inside it.
void Show(HWND h, int cmd) {
  Update(h, [](Info& i) {
    if (i.shownAt < 0) i.shownAt = Now() - i.created;
  });
  ShowWindow(h, cmd);
}

void ShowLate(HWND h) { Show(h, Get(h).showCmd); }

// What a program does to take a child window onto the desktop: a new parent
// first, then the style of a top-level window, and a frame to match.
void MoveToDesktop(HWND h) {
  if (GetAncestor(h, GA_PARENT) == GetDesktopWindow()) return;
  SetParent(h, nullptr);
  const bool visible = IsWindowVisible(h) != 0;
  Update(h, [](Info& i) { i.toplevelAt = Now() - i.created; });
  if (visible) {
    Update(h, [](Info& i) {
      if (i.shownAt < 0) i.shownAt = i.toplevelAt;
    });
  }
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  SetWindowLongA(h, GWL_STYLE, (style & ~WS_CHILD) | WS_OVERLAPPEDWINDOW);
  const RECT r = Get(h).place;
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool EnsureClass(const std::string& name) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(GetModuleHandleA(nullptr), name.c_str(), &wc)) return true;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc) != 0;
}

// As Show: the moment is taken before the window has its pane or caption.
void PaneLate(HWND h) {
  Update(h, [](Info& i) { i.paneAt = Now() - i.created; });
  const std::string cls = Get(h).paneClass;
  if (EnsureClass(cls))
    CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr,
                    GetModuleHandleA(nullptr), nullptr);
}

void RenameLate(HWND h) {
  Update(h, [](Info& i) { i.renamedAt = Now() - i.created; });
  SetWindowTextA(h, Get(h).retitle.c_str());
}

struct Args {
  std::map<std::string, std::string> values;
  std::string Text(const char* key, const char* fallback = "") const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  int Number(const char* key, int fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : std::atoi(it->second.c_str());
  }
};

// key=value pairs; a value in double quotes may hold spaces.
Args Parse(const char* p) {
  Args args;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* key = p;
    while (*p && *p != '=' && *p != ' ') ++p;
    std::string name(key, p);
    if (*p != '=') continue;
    ++p;
    std::string value;
    if (*p == '"') {
      const char* end = std::strchr(p + 1, '"');
      if (!end) end = p + std::strlen(p);
      value.assign(p + 1, end);
      p = *end ? end + 1 : end;
    } else {
      const char* start = p;
      while (*p && *p != ' ') ++p;
      value.assign(start, p);
    }
    args.values[name] = value;
  }
  return args;
}

struct ChildRequest {
  Args args;
  HWND result = nullptr;
};

LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE: {
      Update(h, [](Info& i) {
        i.gotClose = true;
        ++i.closeCount;
      });
      const Info info = Get(h);
      if (info.refuseClose) return 0;
      if (!info.closeDelayMs) {
        DestroyWindow(h);
      } else if (!info.closing) {
        Update(h, [](Info& i) { i.closing = true; });
        SetTimer(h, kCloseTimer, info.closeDelayMs, nullptr);
      }
      return 0;
    }
    case WM_DESTROY:
      Update(h, [](Info& i) { i.destroyed = true; });
      if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && !t_pooled) PostQuitMessage(0);
      return 0;
    case kMakeChild: {
      auto* req = reinterpret_cast<ChildRequest*>(lParam);
      const std::string cls = req->args.Text("class", "FakeChild");
      if (!EnsureClass(cls)) return 0;
      const DWORD style = WS_CHILD | (req->args.Number("visible", 1) ? WS_VISIBLE : 0);
      req->result = CreateWindowExA(0, cls.c_str(), req->args.Text("caption").c_str(), style, 0, 0,
                                    req->args.Number("w", 200), req->args.Number("h", 100), h,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
      return 0;
    }
    case WM_NULL: {
      const Info info = Get(h);
      if (info.vanish) {
        DestroyWindow(h);
        return 0;
      }
      if (info.slowMs) Sleep(info.slowMs);
      if (info.clickOn) {
        Update(h, [](Info& i) { i.clickOn = nullptr; });
        ClickFromWindow(info.clickOn);
        Update(h, [](Info& i) { i.clicked = true; });
      }
      if (info.hangAfterMs) {
        Update(h, [](Info& i) {
          i.hangAfterMs = 0;
          i.hanging = true;
          ++i.hangs;
        });
        ReplyMessage(0);
        Hang(h, info.hangAfterMs);
      }
      return 0;
    }
    case WM_SIZE: {
      if (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) break;
      const bool now = wParam == SIZE_MAXIMIZED;
      EnterCriticalSection(&g_lock);
      Info& i = g_windows[h];
      if (now && !i.maximized) {
        ++i.maximizedCount;
        if (i.maximizedAt < 0) i.maximizedAt = Now() - i.created;
        if (i.shownAt < 0) i.zoomedHidden = true;
      }
      i.maximized = now;
      const bool vanish = now && i.vanish;
      const bool unzoom = now && (i.unzoom || i.replace);
      if (now) i.replace = false;
      LeaveCriticalSection(&g_lock);
      if (vanish) PostMessageA(h, kDestroy, 0, 0);
      if (unzoom) PostMessageA(h, kRestore, 0, 0);
      break;
    }
    case kRestore:
      ShowWindow(h, SW_RESTORE);
      return 0;
    case kTopLevel:
      MoveToDesktop(h);
      return 0;
    case WM_TIMER: {
      if (wParam == kShowTimer || wParam == kTopLevelTimer || wParam == kCloseTimer ||
          wParam == kPaneTimer || wParam == kRenameTimer)
        KillTimer(h, wParam);
      if (wParam == kShowTimer) ShowLate(h);
      if (wParam == kPaneTimer) PaneLate(h);
      if (wParam == kRenameTimer) RenameLate(h);
      if (wParam == kTopLevelTimer) MoveToDesktop(h);
      if (wParam == kCloseTimer) DestroyWindow(h);
      if (wParam != kGrowTimer) break;
      KillTimer(h, kGrowTimer);
      RECT r;
      GetWindowRect(h, &r);
      const int height = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(h, "grow")));
      SetWindowPos(h, nullptr, 0, 0, r.right - r.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      EnsureClass("WorkerA");
      CreateWindowExA(0, "WorkerA", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr,
                      GetModuleHandleA(nullptr), nullptr);
      return 0;
    }
    case kHang:
      Update(h, [](Info& i) {
        i.hanging = true;
        ++i.hangs;
      });
      SetEvent(g_hangStarted);
      Hang(h, static_cast<DWORD>(wParam));
      return 0;
    case kDestroy:
      DestroyWindow(h);
      return 0;
    case kSync:
      SetEvent(g_synced);
      return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

struct OpenRequest {
  Args args;
  HANDLE done = nullptr;
  HWND result = nullptr;
};

RECT PlaceOf(const Args& a) {
  const int x = a.Number("x", 100), y = a.Number("y", 100);
  return {x, y, x + a.Number("w", 800), y + a.Number("h", 600)};
}

// What a window was opened with, and what it does by itself later.
void Configure(HWND h, const Args& a, double created, const RECT& place, bool child) {
  Update(h, [&](Info& i) {
    i.created = created;
    i.place = place;
    if (!child) i.toplevelAt = 0;
    i.closeDelayMs = static_cast<DWORD>(a.Number("closedelay", 0));
    if (a.Text("show") == "noactivate") i.showCmd = SW_SHOWNOACTIVATE;
    i.refuseClose = a.Number("refuseclose", 0) != 0;
    i.vanish = a.Number("vanish", 0) != 0;
    i.unzoom = a.Number("unzoom", 0) != 0;
    i.replace = a.Number("replace", 0) != 0;
    i.paneClass = a.Text("pane", "WorkerA");
    i.retitle = a.Text("retitle");
  });
  if (const int pane = a.Number("paneafter", 0))
    SetTimer(h, kPaneTimer, static_cast<UINT>(pane), nullptr);
  if (const int rename = a.Number("renameafter", 0))
    SetTimer(h, kRenameTimer, static_cast<UINT>(rename), nullptr);
  if (const int grow = a.Number("grow", 0)) {
    SetPropA(h, "grow", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(grow)));
    SetTimer(h, kGrowTimer, 60, nullptr);
  }
  if (a.Number("worker", 0) && EnsureClass("WorkerA"))
    CreateWindowExA(0, "WorkerA", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, h, nullptr,
                    GetModuleHandleA(nullptr), nullptr);
}

// A top-level window, shown (or not yet) as its state and showafter say.
HWND MakeTopLevel(const Args& a) {
  const std::string cls = a.Text("class", "FakeBrowser");
  const std::string state = a.Text("state", "normal");
  const int showAfter = a.Number("showafter", -1);
  const bool popup = a.Text("style") == "popup";
  const RECT place = PlaceOf(a);
  if (!EnsureClass(cls)) return nullptr;
  // Made minimized, not minimized once made: a pass that comes in between
  // would find a window neither shown nor minimized, and take it.
  const DWORD style = popup ? WS_POPUP : WS_OVERLAPPEDWINDOW | (state == "min" ? WS_MINIMIZE : 0);
  const double created = Now();
  HWND h =
      CreateWindowExA(popup ? WS_EX_TOOLWINDOW : 0, cls.c_str(), a.Text("caption").c_str(), style,
                      place.left, place.top, place.right - place.left, place.bottom - place.top,
                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return nullptr;
  Configure(h, a, created, place, false);
  if (showAfter == 0) {
    ShowLate(h);
  } else if (showAfter > 0) {
    SetTimer(h, kShowTimer, static_cast<UINT>(showAfter), nullptr);
  } else if (state == "min") {
    Show(h, SW_SHOWMINIMIZED);
  } else if (state == "max") {
    Show(h, SW_SHOWMAXIMIZED);
  } else if (state != "hidden") {
    Show(h, SW_SHOWNORMAL);
  }
  return h;
}

// A visible child of a hidden host window of its own, or of the message-only
// parent, which its program may put on the desktop later.
HWND MakeChild(const Args& a, const std::string& parentKind) {
  const std::string cls = a.Text("class", "FakeBrowser");
  const RECT place = PlaceOf(a);
  HWND parent = nullptr;
  if (parentKind == "message") {
    parent = HWND_MESSAGE;
  } else if (parentKind == "host" && EnsureClass("FakeHost")) {
    parent = CreateWindowExA(0, "FakeHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);  // never shown
  }
  for (int level = 1; parent && level < a.Number("depth", 1) && EnsureClass("FakePane"); ++level)
    parent = CreateWindowExA(0, "FakePane", "", WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, parent,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!parent || !EnsureClass(cls)) return nullptr;
  const double created = Now();
  HWND h = CreateWindowExA(0, cls.c_str(), a.Text("caption").c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!h) return nullptr;
  Configure(h, a, created, place, true);
  const int toplevel = a.Number("toplevel", -1);
  if (toplevel == 0)
    MoveToDesktop(h);
  else if (toplevel > 0)
    SetTimer(h, kTopLevelTimer, static_cast<UINT>(toplevel), nullptr);
  return h;
}

volatile LONG g_churnMade = 0;
volatile LONG g_churnRunning = 0;

struct ChurnRequest {
  int perSecond;
  DWORD ms;
};

// In steps of 10 ms: the windows of the step before go, this step's come.
DWORD WINAPI ChurnThread(void* param) {
  const ChurnRequest req = *static_cast<ChurnRequest*>(param);
  delete static_cast<ChurnRequest*>(param);
  EnsureClass("FakeChurn");
  const double start = Now();
  std::vector<HWND> alive;
  for (int step = 0; Now() - start < req.ms; ++step) {
    for (HWND h : alive) DestroyWindow(h);
    alive.clear();
    const int due = static_cast<int>(static_cast<double>(req.perSecond) * (Now() - start) / 1000.0);
    while (g_churnMade < due) {
      alive.push_back(CreateWindowExA(0, "FakeChurn", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr));
      InterlockedIncrement(&g_churnMade);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const double next = start + (step + 1) * 10.0;
    const double now = Now();
    if (next > now) Sleep(static_cast<DWORD>(next - now));
  }
  for (HWND h : alive) DestroyWindow(h);
  InterlockedExchange(&g_churnRunning, 0);
  return 0;
}

struct ManyRequest {
  int count = 0;
  char cls[64] = {};
  HANDLE done = nullptr;
};

DWORD WINAPI ManyThread(void* param) {
  auto* req = static_cast<ManyRequest*>(param);
  if (EnsureClass(req->cls))
    for (int i = 0; i < req->count; ++i)
      CreateWindowExA(0, req->cls, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                      GetModuleHandleA(nullptr), nullptr);
  SetEvent(req->done);  // req belongs to the caller from here on
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// One thread for all: Wine gives each thread that makes windows a connection
// to the display, and the display takes a few hundred.
std::string Many(const char* rest) {
  ManyRequest req;
  if (!rest || std::sscanf(rest, "%d %63s", &req.count, req.cls) != 2) return "error arguments";
  req.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, ManyThread, &req, 0, nullptr);
  const bool made = thread && WaitForSingleObject(req.done, 60000) == WAIT_OBJECT_0;
  if (thread) CloseHandle(thread);
  CloseHandle(req.done);
  return made ? "ok" : "error thread";
}

std::string StartChurn(const char* rest) {
  if (g_churnRunning) return "error running";
  auto* req = new ChurnRequest{1000, 1000};
  if (rest) std::sscanf(rest, "%d %lu", &req->perSecond, &req->ms);
  InterlockedExchange(&g_churnMade, 0);
  InterlockedExchange(&g_churnRunning, 1);
  HANDLE thread = CreateThread(nullptr, 0, ChurnThread, req, 0, nullptr);
  if (!thread) {
    delete req;
    InterlockedExchange(&g_churnRunning, 0);
    return "error thread";
  }
  CloseHandle(thread);
  return "ok";
}

DWORD WINAPI WindowThread(void* param) {
  auto* req = static_cast<OpenRequest*>(param);
  const std::string parentKind = req->args.Text("parent");
  HWND h = parentKind.empty() ? MakeTopLevel(req->args) : MakeChild(req->args, parentKind);
  req->result = h;
  SetEvent(req->done);  // req belongs to the caller from here on
  if (!h) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

HWND ToHwnd(const char* text) { return static_cast<HWND>(LongToHandle(std::atol(text))); }

void Answer(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

std::string Handle(HWND h) { return h ? std::to_string(HandleToLong(h)) : "error window"; }

std::string Open(const char* rest) {
  OpenRequest req;
  req.args = Parse(rest);
  req.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WindowThread, &req, 0, nullptr);
  if (!thread) return "error thread";
  CloseHandle(thread);
  WaitForSingleObject(req.done, INFINITE);
  CloseHandle(req.done);
  return Handle(req.result);
}

// The windows of bursts take turns over a few threads, as a browser restoring
// a session runs its windows on a few: each thread that shows windows holds a
// connection to the display, and the display takes only some hundreds.
constexpr int kBurstThreads = 50;
std::vector<DWORD> g_pool;

DWORD WINAPI PoolThread(void* ready) {
  t_pooled = true;
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // a queue for thread messages
  SetEvent(static_cast<HANDLE>(ready));
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!msg.hwnd && msg.message == kMakeWindow) {
      auto* req = reinterpret_cast<OpenRequest*>(msg.lParam);
      req->result = MakeTopLevel(req->args);
      SetEvent(req->done);  // req belongs to the caller from here on
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

bool StartPool() {
  while (g_pool.size() < kBurstThreads) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, PoolThread, ready, 0, &id);
    if (thread) {
      WaitForSingleObject(ready, INFINITE);
      CloseHandle(thread);
      g_pool.push_back(id);
    }
    CloseHandle(ready);
    if (!thread) return false;
  }
  return true;
}

HWND MakeOnPool(const Args& args, std::size_t turn) {
  OpenRequest req;
  req.args = args;
  req.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (PostThreadMessageA(g_pool[turn % g_pool.size()], kMakeWindow, 0,
                         reinterpret_cast<LPARAM>(&req)))
    WaitForSingleObject(req.done, INFINITE);
  CloseHandle(req.done);
  return req.result;
}

std::vector<Args> g_plan;  // the next burst

std::string Plan(const char* rest) {
  const Args a = Parse(rest);
  if (!a.Text("parent").empty()) return "error a burst makes top-level windows";
  for (int n = a.Number("n", 1); n > 0; --n) g_plan.push_back(a);
  return "ok";
}

std::string Burst() {
  if (!StartPool()) return "error thread";
  std::vector<HWND> made;
  for (const Args& a : g_plan) made.push_back(MakeOnPool(a, made.size()));
  g_plan.clear();
  EnterCriticalSection(&g_lock);
  g_bursts.push_back(made);
  std::string answer = std::to_string(g_bursts.size() - 1);
  LeaveCriticalSection(&g_lock);
  for (HWND h : made) answer += " " + (h ? std::to_string(HandleToLong(h)) : "0");
  return answer;
}

std::string Report(const char* rest) {
  const std::size_t b = std::strtoul(rest, nullptr, 10);
  EnterCriticalSection(&g_lock);
  const std::vector<HWND> made = b < g_bursts.size() ? g_bursts[b] : std::vector<HWND>();
  LeaveCriticalSection(&g_lock);
  if (made.empty()) return "error burst";
  std::string answer;
  for (HWND h : made) {
    const Info i = Get(h);
    const char state = !IsWindow(h)          ? 'G'
                       : !IsWindowVisible(h) ? 'H'
                       : IsIconic(h)         ? 'I'
                       : IsZoomed(h)         ? 'M'
                                             : 'N';
    if (!answer.empty()) answer += ' ';
    answer += state + std::to_string(i.maximizedCount);
    if (i.shownAt >= 0) answer += 's' + std::to_string(static_cast<long>(i.shownAt));
    if (i.zoomedHidden) answer += 'h' + std::to_string(static_cast<long>(i.maximizedAt));
    if (i.closeCount) answer += 'c' + std::to_string(i.closeCount);
    if (i.paneAt >= 0) answer += 'p' + std::to_string(static_cast<long>(i.paneAt));
    if (i.renamedAt >= 0) answer += 'r' + std::to_string(static_cast<long>(i.renamedAt));
  }
  return answer;
}

std::string State(HWND h) {
  if (!IsWindow(h)) return "gone";
  int z = 0;
  for (HWND w = GetWindow(h, GW_HWNDFIRST); w && w != h; w = GetWindow(w, GW_HWNDNEXT)) ++z;
  std::string s = IsIconic(h) ? "min" : IsZoomed(h) ? "maximized" : "normal";
  s += IsWindowVisible(h) ? " visible=1" : " visible=0";
  s += " z=" + std::to_string(z);
  s += GetWindow(h, GW_HWNDNEXT) ? " last=0" : " last=1";
  s += (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? " topmost=1" : " topmost=0";
  return s;
}

std::string Run(const std::string& line) {
  char word[16] = {};
  int used = 0;
  if (std::sscanf(line.c_str(), "%15s %n", word, &used) != 1) return "error empty";
  const char* rest = line.c_str() + used;
  const std::string cmd = word;
  DWORD_PTR ignored = 0;
  if (cmd == "open") return Open(rest);
  if (cmd == "plan") return Plan(rest);
  if (cmd == "burst") return Burst();
  if (cmd == "report") return Report(rest);
  if (cmd == "pid") return std::to_string(GetCurrentProcessId());
  if (cmd == "churn") return StartChurn(rest);
  if (cmd == "churned")
    return "made=" + std::to_string(g_churnMade) + " running=" + (g_churnRunning ? "1" : "0");
  if (cmd == "many") return Many(rest);
  if (cmd == "quit") return "bye";
  if (cmd != "state" && cmd != "closed" && cmd != "child" && cmd != "hang" && cmd != "close" &&
      cmd != "sync" && cmd != "hangafter" && cmd != "slow" && cmd != "count" && cmd != "toplevel" &&
      cmd != "times" && cmd != "closes" && cmd != "hung" && cmd != "wake" && cmd != "clickon" &&
      cmd != "clicked" && cmd != "show" && cmd != "rename" && cmd != "announce")
    return "error unknown command";
  HWND h = ToHwnd(rest);
  if (cmd == "state") return State(h);
  if (cmd == "count") return "maximized=" + std::to_string(Get(h).maximizedCount);
  if (cmd == "closes") return "wmclose=" + std::to_string(Get(h).closeCount);
  if (cmd == "hung") {
    const Info i = Get(h);
    return std::string(i.hanging ? "hung=1" : "hung=0") + " hangs=" + std::to_string(i.hangs);
  }
  if (cmd == "clicked") return Get(h).clicked ? "clicked=1" : "clicked=0";
  if (cmd == "wake") {
    const HANDLE wake = Get(h).wake;
    if (wake) SetEvent(wake);
    for (int i = 0; i < 200 && Get(h).hanging; ++i) Sleep(50);
    return Get(h).hanging ? "error busy" : "ok";
  }
  if (cmd == "times") {
    const Info i = Get(h);
    char line[160];
    std::snprintf(line, sizeof line,
                  "toplevel=%.1f shown=%.1f maximized=%.1f made=%.1f pane=%.1f renamed=%.1f",
                  i.toplevelAt, i.shownAt, i.maximizedAt, i.created, i.paneAt, i.renamedAt);
    return line;
  }
  if (cmd == "closed") {
    const Info i = Get(h);
    return std::string("wmclose=") + (i.gotClose ? "1" : "0") +
           " destroyed=" + (i.destroyed ? "1" : "0");
  }
  if (!IsWindow(h)) return "error window";
  const char* after = std::strchr(rest, ' ');
  if (cmd == "child") {
    ChildRequest req;
    req.args = Parse(after ? after : "");
    if (!SendMessageTimeoutA(h, kMakeChild, 0, reinterpret_cast<LPARAM>(&req), SMTO_NORMAL, 10000,
                             &ignored))
      return "error busy";
    return Handle(req.result);
  }
  if (cmd == "clickon") {
    const HWND button = after ? ToHwnd(after) : nullptr;
    if (!IsWindow(button)) return "error button";
    Update(h, [&](Info& i) {
      i.clickOn = button;
      i.clicked = false;
    });
    return "ok";
  }
  if (cmd == "hang" || cmd == "hangafter") {
    Update(h, [](Info& i) {
      if (!i.wake) i.wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      ResetEvent(i.wake);
    });
  }
  if (cmd == "hangafter" || cmd == "slow") {
    const DWORD ms = after ? std::strtoul(after, nullptr, 10) : 1000;
    EnterCriticalSection(&g_lock);
    (cmd == "slow" ? g_windows[h].slowMs : g_windows[h].hangAfterMs) = ms;
    LeaveCriticalSection(&g_lock);
    return "ok";
  }
  if (cmd == "hang") {
    ResetEvent(g_hangStarted);
    PostMessageA(h, kHang, after ? std::strtoul(after, nullptr, 10) : 1000, 0);
    return WaitForSingleObject(g_hangStarted, 10000) == WAIT_OBJECT_0 ? "ok" : "error busy";
  }
  if (cmd == "sync") {
    // Posted messages are processed in order; a destroyed window drops them.
    ResetEvent(g_synced);
    PostMessageA(h, kSync, 0, 0);
    for (int i = 0; i < 200; ++i) {
      if (WaitForSingleObject(g_synced, 50) == WAIT_OBJECT_0 || !IsWindow(h)) return "ok";
    }
    return "error busy";
  }
  if (cmd == "toplevel") {
    if (!SendMessageTimeoutA(h, kTopLevel, 0, 0, SMTO_NORMAL, 10000, &ignored)) return "error busy";
    return GetAncestor(h, GA_PARENT) == GetDesktopWindow() ? "ok" : "error parent";
  }
  if (cmd == "close") {
    if (!SendMessageTimeoutA(h, kDestroy, 0, 0, SMTO_NORMAL, 10000, &ignored)) return "error busy";
    return "ok";
  }
  if (cmd == "show") {
    ShowWindow(h, SW_SHOWNORMAL);
    return "ok";
  }
  if (cmd == "announce") {
    char what[8] = {};
    int times = 1;
    if (!after || std::sscanf(after, "%7s %d", what, &times) < 1) return "error arguments";
    const std::string kind = what;
    if (kind != "show" && kind != "name") return "error arguments";
    for (int i = 0; i < times; ++i)
      NotifyWinEvent(kind == "show" ? EVENT_OBJECT_SHOW : EVENT_OBJECT_NAMECHANGE, h, OBJID_WINDOW,
                     CHILDID_SELF);
    return "ok";
  }
  if (cmd == "rename") {
    const char* text = after ? after + 1 : "";
    if (!SendMessageTimeoutA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000,
                             &ignored))
      return "error busy";
    return "ok";
  }
  return "error unknown command";  // not reached
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  InitializeCriticalSection(&g_lock);
  g_hangStarted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_synced = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::string answer = Run(line);
    Answer(answer);
    if (answer == "bye") break;
  }
  // Windows on other threads end with the process.
  ExitProcess(0);
}
