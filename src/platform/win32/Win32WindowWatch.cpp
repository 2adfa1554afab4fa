#include "platform/win32/Win32WindowWatch.h"

#include <windows.h>

namespace wendax {

namespace {
// A WinEvent callback takes no context. It runs on the thread that set the
// hook, inside that thread's message handling, so the one watch of the
// process is reached through this pointer, set while its hooks are in place.
Win32WindowWatch* g_watch = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                            DWORD) {
  if (!hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !g_watch) return;
  // Only windows of the desktop's level can be browser windows.
  if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow()) return;
  g_watch->Noted(static_cast<Hwnd>(HandleToLong(hwnd)));
}
}  // namespace

// Wine 8 reports creations only, not re-parenting.
bool Win32WindowWatch::Start() {
  g_watch = this;
  const DWORD events[2] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_PARENTCHANGE};
  for (int i = 0; i < 2; ++i) {
    if (hooks_[i]) continue;
    hooks_[i] = reinterpret_cast<std::intptr_t>(SetWinEventHook(
        events[i], events[i], nullptr, OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
  }
  return hooks_[0] != 0 && hooks_[1] != 0;
}

bool Win32WindowWatch::Take(std::vector<Hwnd>* windows) {
  windows->assign(noted_, noted_ + notedCount_);
  const bool complete = !overflow_;
  notedCount_ = 0;
  overflow_ = false;
  return complete;
}

void Win32WindowWatch::Noted(Hwnd h) {
  if (notedCount_ < kNotedMax)
    noted_[notedCount_++] = h;
  else
    overflow_ = true;
  if (listener_) listener_->OnWindowNoted();
}

Win32WindowWatch::~Win32WindowWatch() {
  for (std::intptr_t hook : hooks_)
    if (hook) UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(hook));
  if (g_watch == this) g_watch = nullptr;
}

}  // namespace wendax
