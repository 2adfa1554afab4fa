#include "win32/Win32WindowWatch.h"

#include <windows.h>

namespace wendax {

namespace {
// A WinEvent callback takes no context. It runs on the thread that set the
// hook, inside that thread's message handling, so the one watch of the
// process is reached through this pointer, set while its hooks are in place.
WatchPlatform::Reports* g_reports = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                            DWORD, DWORD) {
  if (!hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !g_reports) return;
  const WatchPlatform::Event what = event == EVENT_OBJECT_SHOW ? WatchPlatform::Event::Shown
                                    : event == EVENT_OBJECT_NAMECHANGE
                                        ? WatchPlatform::Event::Renamed
                                        : WatchPlatform::Event::Made;
  g_reports->OnReport(static_cast<Hwnd>(HandleToLong(hwnd)), what);
}

HWND ToHwnd(Hwnd h) { return static_cast<HWND>(LongToHandle(h)); }
Hwnd ToH(HWND h) { return static_cast<Hwnd>(HandleToLong(h)); }

BOOL CALLBACK AddWindow(HWND w, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}
}  // namespace

Win32WindowWatch::~Win32WindowWatch() { Unhook(); }

bool Win32WindowWatch::Hook(Reports* reports) {
  // One hook per event: the events between them (destroy, hide, focus...)
  // would cost a report each.
  const DWORD events[kHooks] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_PARENTCHANGE, EVENT_OBJECT_SHOW,
                                EVENT_OBJECT_NAMECHANGE};
  for (int i = 0; i < kHooks; ++i) {
    hooks_[i] = reinterpret_cast<std::intptr_t>(
        SetWinEventHook(events[i], events[i], nullptr, OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
    if (hooks_[i] == 0) {
      Unhook();
      return false;
    }
  }
  g_reports = reports;
  return true;
}

// Events already queued may still reach the callback, which drops them.
void Win32WindowWatch::Unhook() {
  bool hooked = false;
  for (std::intptr_t& hook : hooks_) {
    if (hook) UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(hook));
    hooked = hooked || hook != 0;
    hook = 0;
  }
  if (hooked) g_reports = nullptr;
}

int Win32WindowWatch::ClassOf(Hwnd h, char* buffer, int size) {
  return GetClassNameA(ToHwnd(h), buffer, size);
}

WatchPlatform::Place Win32WindowWatch::PlaceOf(Hwnd h) {
  const HWND parent = GetAncestor(ToHwnd(h), GA_PARENT);
  if (!parent) return Place::Gone;
  return parent == GetDesktopWindow() ? Place::Desktop : Place::Below;
}

// Each call is one list of that class's top-level windows from the server.
void Win32WindowWatch::OnDesktop(const std::string& cls, std::vector<Hwnd>* windows) {
  for (HWND w = FindWindowExA(nullptr, nullptr, cls.c_str(), nullptr); w;
       w = FindWindowExA(nullptr, w, cls.c_str(), nullptr))
    windows->push_back(ToH(w));
}

void Win32WindowWatch::Below(std::vector<Hwnd>* windows) {
  std::vector<HWND> parents;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&parents));
  // The message-only windows are the children of one hidden parent.
  if (HWND any = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr))
    if (HWND messageParent = GetAncestor(any, GA_PARENT)) parents.push_back(messageParent);
  std::vector<HWND> below;
  for (HWND parent : parents) EnumChildWindows(parent, AddWindow, reinterpret_cast<LPARAM>(&below));
  for (HWND w : below) windows->push_back(ToH(w));
}

std::uint32_t Win32WindowWatch::Clock() { return GetTickCount(); }

}  // namespace wendax
