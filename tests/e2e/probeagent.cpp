// Runs inside the program under test. Wine keeps a menu in the process that
// made it (GetMenuItemCount from another process gives -1), and tool tips keep
// their texts in their own process too, so these reads happen here. It can
// also put a hook between the program and one call it imports, to make
// something happen at an exact point of its work.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ImportPatch.h"
#include "probeagent.h"

namespace {

using probe::AgentBlock;
using probe::AgentItem;

AgentItem* Next(AgentBlock& b) {
  if (b.count >= static_cast<int>(sizeof b.items / sizeof b.items[0])) return nullptr;
  AgentItem* item = &b.items[b.count++];
  ZeroMemory(item, sizeof *item);
  return item;
}

void ReadMenu(AgentBlock& b, HMENU menu, int depth) {
  int n = GetMenuItemCount(menu);
  for (int pos = 0; pos < n; ++pos) {
    AgentItem* item = Next(b);
    if (!item) return;
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
    GetMenuItemInfoW(menu, pos, TRUE, &mii);
    item->depth = depth;
    item->pos = pos;
    item->id = mii.wID;
    item->type = mii.fType;
    item->state = GetMenuState(menu, pos, MF_BYPOSITION);
    item->popup = mii.hSubMenu != nullptr;
    GetMenuStringW(menu, pos, item->text, 128, MF_BYPOSITION);
    if (mii.hSubMenu) ReadMenu(b, mii.hSubMenu, depth + 1);
  }
}

struct ToolSearch {
  AgentBlock* block;
  DWORD pid;
  bool late = false;  // a tip did not answer in time: the read stops
};

// Each send is bounded, as the tip's thread may be busy or waiting on the
// caller of this read.
constexpr UINT kTipDeadlineMs = 5000;

// What a tip fills in. A tip that answers late still writes here, so after
// a timed-out send it is left allocated; the text takes a tip's longest.
struct ToolBuffer {
  TTTOOLINFOW info;
  wchar_t text[INFOTIPSIZE];
};

BOOL CALLBACK ReadToolTipWindow(HWND tip, LPARAM param) {
  auto* search = reinterpret_cast<ToolSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(tip, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(tip, cls, 64);
  if (pid != search->pid || lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  DWORD_PTR tools = 0;
  if (!SendMessageTimeoutW(tip, TTM_GETTOOLCOUNT, 0, 0, SMTO_NORMAL, kTipDeadlineMs, &tools)) {
    search->late = true;
    return FALSE;
  }
  auto* buffer = static_cast<ToolBuffer*>(HeapAlloc(GetProcessHeap(), 0, sizeof(ToolBuffer)));
  if (!buffer) return FALSE;
  for (int i = 0; i < static_cast<int>(tools); ++i) {
    AgentItem* item = Next(*search->block);
    if (!item) break;
    ZeroMemory(buffer, sizeof *buffer);
    buffer->info.cbSize = sizeof buffer->info;
    buffer->info.lpszText = buffer->text;
    DWORD_PTR done = 0;
    if (!SendMessageTimeoutW(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&buffer->info),
                             SMTO_NORMAL, kTipDeadlineMs, &done)) {
      search->late = true;
      return FALSE;
    }
    lstrcpynW(item->text, buffer->text, sizeof item->text / sizeof item->text[0]);
    item->pos = i;
    item->id = static_cast<std::uint32_t>(buffer->info.uId);
    item->type = buffer->info.uFlags;
  }
  HeapFree(GetProcessHeap(), 0, buffer);
  return !search->late && search->block->count < static_cast<int>(sizeof search->block->items /
                                                                  sizeof search->block->items[0]);
}

// ---- the close hook: the program's import of PostMessageA, patched

using PostMessageFn = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
PostMessageFn g_realPost = nullptr;
HWND g_closed = nullptr;
HWND g_restored = nullptr;
volatile LONG g_armed = 0;
volatile LONG g_fired = 0;
bool g_wasAbove = false;
bool g_wasMinimized = false;

// ---- the trace: which tick of the program's timer asked what of one window

using ShowWindowAsyncFn = BOOL(WINAPI*)(HWND, int);
ShowWindowAsyncFn g_realShowAsync = nullptr;
HWND g_traced = nullptr;
WNDPROC g_formProc = nullptr;
int g_tickDepth = 0;  // on the program's thread only
volatile LONG g_ticks = 0;
volatile LONG g_closes = 0;
volatile LONG g_closeTick = -1;
volatile LONG g_maximizes = 0;
volatile LONG g_maximizeTick = -1;

void NoteFirst(volatile LONG* count, volatile LONG* tick) {
  if (InterlockedIncrement(count) == 1) InterlockedExchange(tick, g_ticks);
}

// A tick's handling may let pending events run, and a timer message queued
// before the timer stopped may come then: only the outermost one counts.
LRESULT CALLBACK TickCounter(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_TIMER || g_tickDepth) return CallWindowProcW(g_formProc, h, msg, wParam, lParam);
  InterlockedIncrement(&g_ticks);
  ++g_tickDepth;
  const LRESULT result = CallWindowProcW(g_formProc, h, msg, wParam, lParam);
  --g_tickDepth;
  return result;
}

volatile LONG g_maximizesBeforeTick = 0;  // by the timer trace, from the start

BOOL WINAPI ShowWindowAsyncHook(HWND h, int cmd) {
  const bool maximize = cmd == SW_SHOWMAXIMIZED || cmd == SW_MAXIMIZE;
  if (maximize && g_ticks == 0) InterlockedIncrement(&g_maximizesBeforeTick);
  if (h == g_traced && maximize) NoteFirst(&g_maximizes, &g_maximizeTick);
  return g_realShowAsync(h, cmd);
}

// On the program's own thread, in the middle of whatever it is doing: the
// restore waits until the restored window's thread has carried it out.
BOOL WINAPI PostMessageHook(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE && h == g_traced) NoteFirst(&g_closes, &g_closeTick);
  if (msg == WM_CLOSE && h == g_closed && InterlockedExchange(&g_armed, 0)) {
    g_wasMinimized = IsIconic(g_restored) != 0;
    g_wasAbove = false;
    for (HWND w = GetWindow(h, GW_HWNDPREV); w && !g_wasAbove; w = GetWindow(w, GW_HWNDPREV))
      g_wasAbove = w == g_restored;
    ShowWindow(g_restored, SW_SHOWNOACTIVATE);
    InterlockedIncrement(&g_fired);
  }
  return g_realPost(h, msg, wParam, lParam);
}

using importpatch::PatchImport;

bool HookPost() {
  if (g_realPost) return true;
  void* real = nullptr;
  if (!PatchImport("user32.dll", "PostMessageA", reinterpret_cast<void*>(PostMessageHook), &real))
    return false;
  g_realPost = reinterpret_cast<PostMessageFn>(real);
  return true;
}

bool ArmCloseHook(HWND closed, HWND restored) {
  if (!HookPost()) return false;
  g_closed = closed;
  g_restored = restored;
  InterlockedExchange(&g_armed, 1);
  return true;
}

bool ArmTrace(HWND traced, HWND form) {
  if (!HookPost()) return false;
  if (!g_realShowAsync) {
    void* real = nullptr;
    if (!PatchImport("user32.dll", "ShowWindowAsync", reinterpret_cast<void*>(ShowWindowAsyncHook),
                     &real))
      return false;
    g_realShowAsync = reinterpret_cast<ShowWindowAsyncFn>(real);
  }
  if (!g_formProc) {
    g_formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TickCounter)));
    if (!g_formProc) return false;
  }
  g_traced = nullptr;
  InterlockedExchange(&g_closes, 0);
  InterlockedExchange(&g_closeTick, -1);
  InterlockedExchange(&g_maximizes, 0);
  InterlockedExchange(&g_maximizeTick, -1);
  g_traced = traced;
  return true;
}

// ---- the timer trace: the periods asked of the system timer, from the start

using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using KillTimerFn = BOOL(WINAPI*)(HWND, UINT_PTR);
SetTimerFn g_realSetTimer = nullptr;
KillTimerFn g_realKillTimer = nullptr;
volatile LONG g_periodsAsked = 0;
volatile LONG g_period = 0;

// The first timer is set on the program's thread as its window is made:
// from then on that window's ticks are counted.
UINT_PTR WINAPI SetTimerHook(HWND h, UINT_PTR id, UINT ms, TIMERPROC fn) {
  if (h && !g_formProc)
    g_formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TickCounter)));
  InterlockedExchange(&g_period, static_cast<LONG>(ms));
  InterlockedIncrement(&g_periodsAsked);
  return g_realSetTimer(h, id, ms, fn);
}

BOOL WINAPI KillTimerHook(HWND h, UINT_PTR id) {
  InterlockedExchange(&g_period, 0);
  InterlockedIncrement(&g_periodsAsked);
  return g_realKillTimer(h, id);
}

bool ArmTimerTrace() {
  void* real = nullptr;
  if (g_realSetTimer) return true;
  if (!PatchImport("user32.dll", "SetTimer", reinterpret_cast<void*>(SetTimerHook), &real))
    return false;
  g_realSetTimer = reinterpret_cast<SetTimerFn>(real);
  if (!PatchImport("user32.dll", "KillTimer", reinterpret_cast<void*>(KillTimerHook), &real))
    return false;
  g_realKillTimer = reinterpret_cast<KillTimerFn>(real);
  if (!g_realShowAsync) {
    if (!PatchImport("user32.dll", "ShowWindowAsync", reinterpret_cast<void*>(ShowWindowAsyncHook),
                     &real))
      return false;
    g_realShowAsync = reinterpret_cast<ShowWindowAsyncFn>(real);
  }
  return true;
}

// ---- the restart calls: the program looks them up by name, so its import of
// GetProcAddress is where they are met

using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using RegisterFn = HRESULT(WINAPI*)(PCWSTR, DWORD);
using UnregisterFn = HRESULT(WINAPI*)();
GetProcAddressFn g_realGetProcAddress = nullptr;
wchar_t g_restartLog[MAX_PATH] = {};
HMODULE g_lookedUpIn = nullptr;

void Log(const std::wstring& line) {
  HANDLE file = CreateFileW(g_restartLog, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\n";
  DWORD written = 0;
  WriteFile(file, text.c_str(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
            nullptr);
  CloseHandle(file);
}

HRESULT WINAPI RegisterRestartHook(PCWSTR commandLine, DWORD flags) {
  Log(L"register " + std::wstring(commandLine ? commandLine : L"<null>") + L" flags " +
      std::to_wstring(flags));
  auto real = reinterpret_cast<RegisterFn>(
      reinterpret_cast<void*>(g_realGetProcAddress(g_lookedUpIn, "RegisterApplicationRestart")));
  return real ? real(commandLine, flags) : E_FAIL;
}

HRESULT WINAPI UnregisterRestartHook() {
  Log(L"unregister");
  auto real = reinterpret_cast<UnregisterFn>(
      reinterpret_cast<void*>(g_realGetProcAddress(g_lookedUpIn, "UnregisterApplicationRestart")));
  return real ? real() : E_FAIL;
}

FARPROC WINAPI GetProcAddressHook(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name))) {
    if (lstrcmpA(name, "RegisterApplicationRestart") == 0) {
      g_lookedUpIn = module;
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RegisterRestartHook));
    }
    if (lstrcmpA(name, "UnregisterApplicationRestart") == 0) {
      g_lookedUpIn = module;
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(UnregisterRestartHook));
    }
  }
  return g_realGetProcAddress(module, name);
}

bool RecordRestart(const wchar_t* log) {
  lstrcpynW(g_restartLog, log, MAX_PATH);
  if (g_realGetProcAddress) return true;
  void* real = nullptr;
  if (!PatchImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(GetProcAddressHook),
                   &real))
    return false;
  g_realGetProcAddress = reinterpret_cast<GetProcAddressFn>(real);
  return true;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeAgentCall(void* param) {
  auto& b = *static_cast<AgentBlock*>(param);
  b.count = 0;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(b.hwnd));
  switch (b.op) {
    case probe::AgentOp::ReadMenu:
      if (HMENU bar = GetMenu(hwnd)) ReadMenu(b, bar, 0);
      return 1;
    case probe::AgentOp::ReadToolTips: {
      ToolSearch search{&b, GetCurrentProcessId()};
      EnumWindows(ReadToolTipWindow, reinterpret_cast<LPARAM>(&search));
      if (search.late) b.count = -1;
      return 1;
    }
    case probe::AgentOp::RestoreOnClose:
      b.count = ArmCloseHook(hwnd, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(b.other))) ? 1 : 0;
      return 1;
    case probe::AgentOp::RecordRestart:
      b.count = RecordRestart(b.items[0].text) ? 1 : 0;
      return 1;
    case probe::AgentOp::ReadCloseHook: {
      AgentItem* item = Next(b);
      item->pos = g_wasAbove ? 1 : 0;
      item->state = g_wasMinimized ? 1 : 0;
      b.count = static_cast<std::int32_t>(g_fired);
      return 1;
    }
    case probe::AgentOp::TraceRequests:
      b.count = ArmTrace(hwnd, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(b.other))) ? 1 : 0;
      return 1;
    case probe::AgentOp::TraceTimer:
      b.count = ArmTimerTrace() ? 1 : 0;
      return 1;
    case probe::AgentOp::ReadTimerTrace: {
      AgentItem* item = Next(b);
      item->depth = g_periodsAsked;
      item->id = static_cast<std::uint32_t>(g_period);
      item->pos = g_ticks;
      item->popup = g_maximizesBeforeTick;
      return 1;
    }
    case probe::AgentOp::ReadTrace: {
      AgentItem* item = Next(b);
      item->depth = g_closes;
      item->pos = g_closeTick;
      item->popup = g_maximizes;
      item->type = static_cast<std::uint32_t>(g_maximizeTick);
      item->id = static_cast<std::uint32_t>(g_ticks);
      return 1;
    }
  }
  return 0;
}
