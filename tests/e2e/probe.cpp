#include "probe.h"

#include <tlhelp32.h>

#include <cstdio>
#include <memory>

#include "ChildProcess.h"
#include "probeagent.h"

namespace probe {

// ---- any window

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && all.size() < 65536;
       h = GetWindow(h, GW_HWNDNEXT))
    all.push_back(h);
  return all;
}

std::wstring Text(HWND hwnd) {
  wchar_t buf[512] = {};
  int n = GetWindowTextW(hwnd, buf, 512);
  return std::wstring(buf, n > 0 ? n : 0);
}

std::wstring ClassName(HWND hwnd) {
  wchar_t buf[256] = {};
  int n = GetClassNameW(hwnd, buf, 256);
  return std::wstring(buf, n > 0 ? n : 0);
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

HWND FindTopLevel(const wchar_t* cls, const wchar_t* caption, DWORD pid) {
  for (HWND h : TopLevelWindows()) {
    if (pid && ProcessOf(h) != pid) continue;
    if (cls && ClassName(h) != cls) continue;
    if (caption && Text(h) != caption) continue;
    return h;
  }
  return nullptr;
}

bool Settled(HWND hwnd, DWORD ms) {
  // A message of its own: no window acts on it, so sending it changes nothing.
  static const UINT message = RegisterWindowMessageW(L"WendaxProbeSettle");
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(hwnd, message, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

bool Zoomed(HWND hwnd) {
  Settled(hwnd);
  return IsZoomed(hwnd) != 0;
}

WindowInfo Inspect(HWND hwnd) {
  WindowInfo info;
  if (!hwnd || !IsWindow(hwnd)) return info;
  Settled(hwnd);
  info.exists = true;
  info.zoomed = IsZoomed(hwnd) != 0;
  info.iconic = IsIconic(hwnd) != 0;
  info.visible = IsWindowVisible(hwnd) != 0;
  info.topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  GetWindowRect(hwnd, &info.rect);
  std::vector<HWND> all = TopLevelWindows();
  for (size_t i = 0; i < all.size(); ++i) {
    if (info.z >= 0) {
      if (IsWindowVisible(all[i])) ++info.visibleBelow;
    } else if (all[i] == hwnd) {
      info.z = static_cast<int>(i);
      info.visibleBelow = 0;
    }
  }
  return info;
}

std::string Describe(const WindowInfo& info) {
  if (!info.exists) return "gone";
  char buf[200];
  const RECT& r = info.rect;
  std::snprintf(buf, sizeof buf, "%s %s%s z=%d visible-below=%d (%ld,%ld)-(%ld,%ld) %ldx%ld",
                info.zoomed   ? "maximized"
                : info.iconic ? "minimized"
                              : "normal",
                info.visible ? "visible" : "hidden", info.topmost ? " topmost" : "", info.z,
                info.visibleBelow, r.left, r.top, r.right, r.bottom, r.right - r.left,
                r.bottom - r.top);
  return buf;
}

namespace {

bool Send(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(hwnd, msg, w, l, SMTO_NORMAL, 10000, &result) != 0;
}

}  // namespace

void PostClose(HWND hwnd) { PostMessageW(hwnd, WM_CLOSE, 0, 0); }
void PostSysClose(HWND hwnd) { PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }
bool SendClose(HWND hwnd) { return Send(hwnd, WM_CLOSE, 0, 0); }
bool SendSysClose(HWND hwnd) { return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool UserAct() {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_F24;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, keys, sizeof(INPUT)) == 2;
}

bool Answers(HWND hwnd, DWORD ms) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND h = GetWindow(parent, GW_CHILD); h && children.size() < 65536;
       h = GetWindow(h, GW_HWNDNEXT))
    children.push_back(h);
  return children;
}

HWND FindChildWithText(HWND parent, const wchar_t* cls) {
  for (HWND h : Children(parent))
    if (lstrcmpiW(ClassName(h).c_str(), cls) == 0 && !Text(h).empty()) return h;
  return nullptr;
}

// ---- the Wendax window

HWND FindWendax(DWORD pid) { return FindTopLevel(nullptr, L"Wendax", pid); }

namespace {

HWND ChildButton(HWND parent, bool checkBox) {
  for (HWND h : Children(parent)) {
    if (lstrcmpiW(ClassName(h).c_str(), L"Button") != 0) continue;
    LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
    bool isCheck = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
    bool isPush = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    if (checkBox ? isCheck : isPush) return h;
  }
  return nullptr;
}

}  // namespace

HWND Button(HWND wendax) { return ChildButton(wendax, false); }
HWND CheckBox(HWND wendax) { return ChildButton(wendax, true); }

bool Click(HWND control) { return control && Send(control, BM_CLICK, 0, 0); }
void PostClick(HWND control) { PostMessageW(control, BM_CLICK, 0, 0); }

int CheckValue(HWND checkbox) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(checkbox, BM_GETCHECK, 0, 0, SMTO_NORMAL, 10000, &result);
  return static_cast<int>(result);
}

RECT ChildRect(HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE ClientSize(HWND hwnd) {
  RECT r = {};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

SIZE Dpi() {
  HDC dc = GetDC(nullptr);
  SIZE dpi = {GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
  return dpi;
}

// ---- the agent

namespace {

std::wstring AgentPath() {
  wchar_t exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"probeagent.dll";
}

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// How long a request may run inside the target: the agent bounds each message
// it sends there, so only a hung process holds it longer.
constexpr DWORD kAgentDeadlineMs = 20000;

// Processes holding a request thread that outlived its deadline, each with
// its block still allocated: the thread may write to it at any time.
std::vector<DWORD> g_stranded;
std::string g_strandedReport;

bool Stranded(DWORD pid) {
  for (DWORD p : g_stranded)
    if (p == pid) return true;
  return false;
}

enum class Remote { Done, Failed, StillRunning };

// Runs fn(arg) on a new thread of `process` and waits for it until the
// deadline, answering the messages sent to this thread meanwhile: the target
// may be sending to this thread while the request waits for the target.
Remote RunRemote(HANDLE process, const void* fn, void* arg) {
  Handle thread(CreateRemoteThread(process, nullptr, 0,
                                   reinterpret_cast<LPTHREAD_START_ROUTINE>(const_cast<void*>(fn)),
                                   arg, 0, nullptr));
  if (!thread) return Remote::Failed;
  HANDLE h = thread.get();
  const ULONGLONG deadline = GetTickCount64() + kAgentDeadlineMs;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    const DWORD woke =
        MsgWaitForMultipleObjects(1, &h, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) return Remote::Done;
    if (woke != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ? Remote::Done : Remote::StillRunning;
}

BYTE* RemoteModuleBase(DWORD pid, const wchar_t* name) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snap == INVALID_HANDLE_VALUE) continue;
    MODULEENTRY32W me = {};
    me.dwSize = sizeof me;
    BYTE* base = nullptr;
    for (BOOL ok = Module32FirstW(snap, &me); ok && !base; ok = Module32NextW(snap, &me))
      if (lstrcmpiW(me.szModule, name) == 0) base = me.modBaseAddr;
    CloseHandle(snap);
    if (base) return base;
  }
  return nullptr;
}

// Loads the agent into the process `pid` (once; later loads only count up)
// and runs one request there. The agent stays loaded.
bool CallAgentIn(DWORD pid, AgentBlock& block) {
  static const std::wstring dll = AgentPath();
  static HMODULE local = LoadLibraryW(dll.c_str());
  if (!local) return false;
  Handle process(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                 PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                             FALSE, pid));
  if (!pid || !process || Stranded(pid)) return false;
  const SIZE_T size = sizeof(AgentBlock);
  void* mem =
      VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!mem) return false;
  auto* loadLibrary = reinterpret_cast<const void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
  Remote run = Remote::Failed;
  bool ok = false;
  if (WriteProcessMemory(process.get(), mem, dll.c_str(), (dll.size() + 1) * sizeof(wchar_t),
                         nullptr) &&
      (run = RunRemote(process.get(), loadLibrary, mem)) == Remote::Done) {
    BYTE* base = RemoteModuleBase(pid, L"probeagent.dll");
    auto* entry = reinterpret_cast<BYTE*>(GetProcAddress(local, "ProbeAgentCall"));
    if (base && entry) {
      const void* remoteEntry = base + (entry - reinterpret_cast<BYTE*>(local));
      ok = WriteProcessMemory(process.get(), mem, &block, size, nullptr) &&
           (run = RunRemote(process.get(), remoteEntry, mem)) == Remote::Done &&
           ReadProcessMemory(process.get(), mem, &block, size, nullptr);
    }
  }
  if (run == Remote::StillRunning) {
    // Freed under the running thread, the block would be written after its
    // release: it stays, and this process gets no more requests.
    g_stranded.push_back(pid);
    char line[160];
    std::snprintf(line, sizeof line,
                  "a request thread in process %lu (request %u) still ran after %lu ms; ",
                  static_cast<unsigned long>(pid), static_cast<unsigned>(block.op),
                  static_cast<unsigned long>(kAgentDeadlineMs));
    g_strandedReport += line;
    std::fprintf(stderr, "probe: %s\n", line);
    return false;
  }
  VirtualFreeEx(process.get(), mem, 0, MEM_RELEASE);
  return ok;
}

// The same in the process owning `wnd`.
bool CallAgent(HWND wnd, AgentBlock& block) { return CallAgentIn(ProcessOf(wnd), block); }

}  // namespace

std::string StrandedRequests() { return g_strandedReport; }

std::vector<MenuItem> ReadMenu(HWND wnd) {
  std::vector<MenuItem> items;
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::ReadMenu;
  block->hwnd = reinterpret_cast<ULONG_PTR>(wnd);
  if (!CallAgent(wnd, *block)) return items;
  for (int i = 0; i < block->count; ++i) {
    const AgentItem& a = block->items[i];
    MenuItem m;
    m.depth = a.depth;
    m.pos = a.pos;
    m.id = a.id;
    m.separator = (a.type & MFT_SEPARATOR) != 0;
    m.checked = (a.state & MF_CHECKED) != 0;
    m.popup = a.popup != 0;
    m.text = a.text;
    items.push_back(m);
  }
  return items;
}

const MenuItem* FindMenuItem(const std::vector<MenuItem>& menu, const std::wstring& text) {
  for (const MenuItem& m : menu)
    if (m.text == text) return &m;
  return nullptr;
}

bool ClickMenu(HWND wnd, UINT id) { return Send(wnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
void PostMenu(HWND wnd, UINT id) { PostMessageW(wnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool ClickMenu(HWND wnd, const std::wstring& text) {
  std::vector<MenuItem> menu = ReadMenu(wnd);
  const MenuItem* item = FindMenuItem(menu, text);
  return item && !item->popup && ClickMenu(wnd, item->id);
}

bool MenuChecked(HWND wnd, const std::wstring& text) {
  std::vector<MenuItem> menu = ReadMenu(wnd);
  const MenuItem* item = FindMenuItem(menu, text);
  return item && item->checked;
}

std::vector<ToolTip> ReadToolTips(HWND wnd) {
  std::vector<ToolTip> tips;
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::ReadToolTips;
  block->hwnd = reinterpret_cast<ULONG_PTR>(wnd);
  if (!CallAgent(wnd, *block)) return tips;
  for (int i = 0; i < block->count; ++i)
    tips.push_back(
        {reinterpret_cast<HWND>(static_cast<ULONG_PTR>(block->items[i].id)), block->items[i].text});
  return tips;
}

bool RestoreOnClose(HWND program, HWND closed, HWND restored) {
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::RestoreOnClose;
  block->hwnd = reinterpret_cast<ULONG_PTR>(closed);
  block->other = reinterpret_cast<ULONG_PTR>(restored);
  return CallAgent(program, *block) && block->count == 1;
}

CloseHookReport ReadCloseHook(HWND program) {
  CloseHookReport report;
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::ReadCloseHook;
  if (!CallAgent(program, *block)) return report;
  report.read = true;
  report.fired = block->count;
  report.restoredWasAbove = block->items[0].pos == 1;
  report.restoredWasMinimized = block->items[0].state == 1;
  return report;
}

bool TraceRequests(HWND program, HWND window) {
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::TraceRequests;
  block->hwnd = reinterpret_cast<ULONG_PTR>(window);
  block->other = reinterpret_cast<ULONG_PTR>(program);
  return CallAgent(program, *block) && block->count == 1;
}

RequestTrace ReadTrace(HWND program) {
  RequestTrace trace;
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::ReadTrace;
  if (!CallAgent(program, *block)) return trace;
  const AgentItem& item = block->items[0];
  trace.read = true;
  trace.ticks = static_cast<int>(item.id);
  trace.closes = item.depth;
  trace.closeTick = item.pos;
  trace.maximizes = item.popup;
  trace.maximizeTick = static_cast<int>(item.type);
  return trace;
}

bool TraceTimer(DWORD pid) {
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::TraceTimer;
  return CallAgentIn(pid, *block) && block->count == 1;
}

TimerTrace ReadTimerTrace(HWND program) {
  TimerTrace trace;
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::ReadTimerTrace;
  if (!CallAgent(program, *block)) return trace;
  const AgentItem& item = block->items[0];
  trace.read = true;
  trace.asked = item.depth;
  trace.period = item.id;
  trace.ticks = item.pos;
  trace.maximizesBeforeFirstTick = item.popup;
  return trace;
}

bool RecordRestart(HWND program, const std::wstring& log) {
  auto block = std::make_unique<AgentBlock>();
  block->op = AgentOp::RecordRestart;
  block->count = 1;  // the path travels in the first item
  lstrcpynW(block->items[0].text, log.c_str(), 128);
  return log.size() < 128 && CallAgent(program, *block) && block->count == 1;
}

std::vector<std::wstring> ReadRestartLog(const std::wstring& log) {
  std::vector<std::wstring> lines;
  HANDLE file = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::wstring text(4096, L'\0');
  DWORD read = 0;
  ReadFile(file, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
  CloseHandle(file);
  text.resize(read / sizeof(wchar_t));
  for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos;
       start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::wstring ToolTipOf(HWND control) {
  // The tool tips are made once the window is on the screen.
  std::wstring text;
  bool found = false;
  WaitUntil([&] {
    for (const ToolTip& t : ReadToolTips(control))
      if (t.tool == control) {
        text = t.text;
        found = true;
      }
    return found;
  });
  return text;
}

// ---- the Ctrl key

ControlKeyHeld::ControlKeyHeld(HWND wnd) : target_(GetWindowThreadProcessId(wnd, nullptr)) {
  attached_ = target_ && AttachThreadInput(GetCurrentThreadId(), target_, TRUE);
  if (attached_) Set(true);
}

ControlKeyHeld::~ControlKeyHeld() {
  if (!attached_) return;
  Set(false);
  AttachThreadInput(GetCurrentThreadId(), target_, FALSE);
}

void ControlKeyHeld::Set(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = keys[VK_LCONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// ---- processes

std::wstring Widen(const std::string& s) {
  if (s.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring w = Widen(path);
  if (w.empty() || w[0] != L'/') return w;
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  return L"Z:" + w;
}

bool FileExists(const std::wstring& path) {
  DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool Process::Start(const std::wstring& exe, const std::wstring& args, bool pipes, DWORD flags) {
  Kill();
  const std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
  PROCESS_INFORMATION pi = {};
  if (!testproc::StartChild(exe.c_str(), cmd, pipes, &pi, &stdinWrite_, &stdoutRead_, flags))
    return false;
  if (flags & CREATE_SUSPENDED)
    suspended_ = pi.hThread;
  else
    CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  return true;
}

bool Process::Resume() {
  if (!suspended_) return false;
  const bool resumed = ResumeThread(suspended_) != static_cast<DWORD>(-1);
  CloseHandle(suspended_);
  suspended_ = nullptr;
  return resumed;
}

bool Process::Running() const {
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Process::WaitExit(DWORD timeoutMs) {
  return !process_ ||
         WaitUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

bool Process::WaitIdle(DWORD timeoutMs) {
  return process_ && WaitForInputIdle(process_, timeoutMs) == 0;
}

std::string Process::Request(const std::string& line, DWORD timeoutMs) {
  if (!stdinWrite_ || !stdoutRead_) return "";
  std::string out = line + "\n";
  DWORD written = 0;
  if (!WriteFile(stdinWrite_, out.data(), static_cast<DWORD>(out.size()), &written, nullptr))
    return "";
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    size_t eol = pending_.find('\n');
    if (eol != std::string::npos) {
      std::string answer = pending_.substr(0, eol);
      pending_.erase(0, eol + 1);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
    DWORD avail = 0;
    if (!PeekNamedPipe(stdoutRead_, nullptr, 0, nullptr, &avail, nullptr)) return "";
    if (avail) {
      char buf[512];
      DWORD got = 0;
      if (!ReadFile(stdoutRead_, buf, avail < sizeof buf ? avail : sizeof buf, &got, nullptr))
        return "";
      pending_.append(buf, got);
      continue;
    }
    if (GetTickCount64() >= deadline) return "";
    Pump(5);
  }
}

void Process::Close(DWORD timeoutMs) {
  if (Running()) {
    for (HWND h : TopLevelWindows())
      if (ProcessOf(h) == pid_ && IsWindowVisible(h)) PostClose(h);
    WaitExit(timeoutMs);
  }
  Kill();
}

void Process::Kill() {
  if (process_) {
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  for (HANDLE h : {stdinWrite_, stdoutRead_, suspended_})
    if (h) CloseHandle(h);
  process_ = stdinWrite_ = stdoutRead_ = suspended_ = nullptr;
  pid_ = 0;
  pending_.clear();
}

}  // namespace probe
