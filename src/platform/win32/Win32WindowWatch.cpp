#include "platform/win32/Win32WindowWatch.h"

#include <windows.h>

#include <algorithm>

namespace wendax {

namespace {
// A WinEvent callback takes no context. It runs on the thread that set the
// hook, inside that thread's message handling, so the one watch of the
// process is reached through this pointer, set while its hooks are in place.
Win32WindowWatch* g_watch = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                            DWORD, DWORD) {
  if (!hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !g_watch) return;
  const Hwnd h = static_cast<Hwnd>(HandleToLong(hwnd));
  if (g_watch->IsProbe(h)) {
    // Its creation is reported too, under the message-only parent.
    if (event == EVENT_OBJECT_PARENTCHANGE) g_watch->ReparentingReported();
    return;
  }
  // Only windows of the desktop's level can be browser windows.
  if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow()) return;
  g_watch->Noted(h);
}

BOOL CALLBACK AddWindow(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<Hwnd>*>(list)->push_back(static_cast<Hwnd>(HandleToLong(hwnd)));
  return TRUE;
}
}  // namespace

// Windows reports re-parenting; Wine 8 reports creations only. Which one
// this is shows when the probe's move is heard, or not.
bool Win32WindowWatch::Start() {
  g_watch = this;
  const DWORD events[2] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_PARENTCHANGE};
  for (int i = 0; i < 2; ++i) {
    if (hooks_[i]) continue;
    hooks_[i] = reinterpret_cast<std::intptr_t>(SetWinEventHook(
        events[i], events[i], nullptr, OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
  }
  const bool started = hooks_[0] != 0 && hooks_[1] != 0;
  if (started && !probe_ && !reparentingReported_) {
    swept_ = TopLevel();
    // Gone again at once: the events of its move arrive later all the same,
    // and no window of ours is left over.
    HWND probe = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (probe) {
      probe_ = static_cast<Hwnd>(HandleToLong(probe));
      probeSince_ = GetTickCount();
      SetParent(probe, GetDesktopWindow());
      DestroyWindow(probe);
    }
  }
  return started;
}

std::vector<Hwnd> Win32WindowWatch::TopLevel() {
  std::vector<Hwnd> windows;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
  std::sort(windows.begin(), windows.end());
  return windows;
}

// One call lists every top-level window (a single round trip to Wine's
// server), so a sweep costs far less than a walk that reads each window.
void Win32WindowWatch::Sweep() {
  std::vector<Hwnd> now = TopLevel();
  for (Hwnd h : now)
    if (!std::binary_search(swept_.begin(), swept_.end(), h)) Note(h);
  swept_.swap(now);
  // The events of its move arrive with the messages handled since.
  if (probe_ && GetTickCount() - probeSince_ >= kProbeMs) probe_ = 0;
}

bool Win32WindowWatch::Take(std::vector<Hwnd>* windows) {
  windows->assign(noted_, noted_ + notedCount_);
  const bool complete = !overflow_;
  notedCount_ = 0;
  overflow_ = false;
  return complete;
}

void Win32WindowWatch::Noted(Hwnd h) {
  Note(h);
  if (listener_) listener_->OnWindowNoted();
}

void Win32WindowWatch::Note(Hwnd h) {
  if (notedCount_ < kNotedMax)
    noted_[notedCount_++] = h;
  else
    overflow_ = true;
}

Win32WindowWatch::~Win32WindowWatch() {
  for (std::intptr_t hook : hooks_)
    if (hook) UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(hook));
  if (g_watch == this) g_watch = nullptr;
}

}  // namespace wendax
