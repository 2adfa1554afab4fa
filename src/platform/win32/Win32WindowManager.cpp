#include "platform/win32/Win32WindowManager.h"

#include <windows.h>

// On 32-bit Windows GetWindowLongPtrA is a macro for GetWindowLongA, which
// would rename the member defined below.
#ifdef GetWindowLongPtrA
#undef GetWindowLongPtrA
static LONG_PTR WindowLongPtrA(HWND h, int index) { return ::GetWindowLongA(h, index); }
#else
static LONG_PTR WindowLongPtrA(HWND h, int index) { return ::GetWindowLongPtrA(h, index); }
#endif

namespace wendax {

namespace {
// Window handles are 32-bit values, sign-extended on 64-bit Windows, so the
// round trip through Hwnd is exact; the HWND_* pseudo-handles too.
HWND H(Hwnd h) { return static_cast<HWND>(LongToHandle(h)); }
Hwnd L(HWND h) { return static_cast<Hwnd>(HandleToLong(h)); }

// The hook's callback takes no context; it runs on the thread that set the
// hook, inside that thread's message handling, so plain statics are safe.
constexpr int kNotedMax = 64;
Hwnd g_noted[kNotedMax];
int g_notedCount = 0;
bool g_notedOverflow = false;
void (*g_notify)(void*) = nullptr;
void* g_notifyContext = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                            DWORD) {
  if (!hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF) return;
  if (g_notedCount < kNotedMax)
    g_noted[g_notedCount++] = L(hwnd);
  else
    g_notedOverflow = true;
  if (g_notify) g_notify(g_notifyContext);
}
}  // namespace

Hwnd Win32WindowManager::GetDesktopWindow() { return L(::GetDesktopWindow()); }

Hwnd Win32WindowManager::GetWindow(Hwnd hwnd, unsigned cmd) { return L(::GetWindow(H(hwnd), cmd)); }

int Win32WindowManager::GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) {
  return ::GetWindowTextA(H(hwnd), buffer, maxCount);
}

int Win32WindowManager::GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) {
  return ::GetClassNameA(H(hwnd), buffer, maxCount);
}

bool Win32WindowManager::GetWindowRect(Hwnd hwnd, Rect* rect) {
  RECT r;
  if (!::GetWindowRect(H(hwnd), &r)) return false;
  *rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool Win32WindowManager::IsIconic(Hwnd hwnd) { return ::IsIconic(H(hwnd)) != 0; }

bool Win32WindowManager::IsWindowVisible(Hwnd hwnd) { return ::IsWindowVisible(H(hwnd)) != 0; }

bool Win32WindowManager::ShowWindow(Hwnd hwnd, int cmdShow) {
  return ::ShowWindow(H(hwnd), cmdShow) != 0;
}

bool Win32WindowManager::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  return ::ShowWindowAsync(H(hwnd), cmdShow) != 0;
}

bool Win32WindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                      unsigned flags) {
  return ::SetWindowPos(H(hwnd), H(insertAfter), x, y, cx, cy, flags) != 0;
}

std::uint32_t Win32WindowManager::GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) {
  DWORD pid = 0;
  const DWORD tid = ::GetWindowThreadProcessId(H(hwnd), &pid);
  if (processId) *processId = pid;
  return tid;
}

std::intptr_t Win32WindowManager::GetWindowLongPtrA(Hwnd hwnd, int index) {
  return WindowLongPtrA(H(hwnd), index);
}

bool Win32WindowManager::PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  return ::PostMessageA(H(hwnd), msg, wParam, lParam) != 0;
}

bool Win32WindowManager::SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                             std::intptr_t lParam, unsigned flags,
                                             unsigned timeoutMs, std::uintptr_t* result) {
  DWORD_PTR answer = 0;
  const LRESULT ok = ::SendMessageTimeoutA(H(hwnd), msg, wParam, lParam, flags, timeoutMs, &answer);
  if (result) *result = answer;
  return ok != 0;
}

std::int16_t Win32WindowManager::GetKeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

std::uint32_t Win32WindowManager::GetCurrentProcessId() { return ::GetCurrentProcessId(); }

std::uint32_t Win32WindowManager::GetTickCount() { return ::GetTickCount(); }

std::uint32_t Win32WindowManager::GetModuleFileNameA(std::intptr_t module, char* buffer,
                                                     std::uint32_t size) {
  return ::GetModuleFileNameA(reinterpret_cast<HMODULE>(module), buffer, size);
}

// Out of context: no DLL goes into other programs; the events arrive as
// messages of the own thread. Wine 8 reports creations only, not re-parenting.
bool Win32WindowManager::WatchNewWindows() {
  const DWORD events[2] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_PARENTCHANGE};
  for (int i = 0; i < 2; ++i) {
    if (hooks_[i]) continue;
    hooks_[i] = reinterpret_cast<std::intptr_t>(
        ::SetWinEventHook(events[i], events[i], nullptr, OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
  }
  return hooks_[0] != 0 && hooks_[1] != 0;
}

bool Win32WindowManager::TakeNewWindows(std::vector<Hwnd>* windows) {
  windows->assign(g_noted, g_noted + g_notedCount);
  const bool complete = !g_notedOverflow;
  g_notedCount = 0;
  g_notedOverflow = false;
  return complete;
}

void Win32WindowManager::OnNewWindow(void (*notify)(void*), void* context) {
  g_notify = notify;
  g_notifyContext = context;
}

Win32WindowManager::~Win32WindowManager() {
  g_notify = nullptr;
  for (std::intptr_t hook : hooks_)
    if (hook) ::UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(hook));
}

}  // namespace wendax
