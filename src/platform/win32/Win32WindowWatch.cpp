#include "platform/win32/Win32WindowWatch.h"

#include <windows.h>

#include <algorithm>

namespace wendax {

namespace {
// A WinEvent callback takes no context. It runs on the thread that set the
// hook, inside that thread's message handling, so the one watch of the
// process is reached through this pointer, set while its hooks are in place.
Win32WindowWatch* g_watch = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                            DWORD) {
  if (!hwnd || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !g_watch) return;
  g_watch->Reported(static_cast<Hwnd>(HandleToLong(hwnd)));
}

HWND ToHwnd(Hwnd h) { return static_cast<HWND>(LongToHandle(h)); }

BOOL CALLBACK FindBelowTopLevel(HWND top, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
  return TRUE;
}
}  // namespace

bool Win32WindowWatch::Start(const std::vector<std::string>& classes) {
  g_watch = this;
  classes_ = classes;
  const DWORD events[2] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_PARENTCHANGE};
  for (int i = 0; i < 2; ++i) {
    if (hooks_[i]) continue;
    hooks_[i] = reinterpret_cast<std::intptr_t>(SetWinEventHook(
        events[i], events[i], nullptr, OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT));
  }
  const bool started = hooks_[0] != 0 && hooks_[1] != 0;
  if (started) FindBelow();
  return started;
}

// Once, at the start: under the message-only parent and right below each
// top-level window, where a program keeps a window it shows later.
void Win32WindowWatch::FindBelow() {
  std::vector<HWND> parents{HWND_MESSAGE};
  EnumWindows(FindBelowTopLevel, reinterpret_cast<LPARAM>(&parents));
  for (HWND parent : parents)
    for (const std::string& cls : classes_)
      for (HWND w = FindWindowExA(parent, nullptr, cls.c_str(), nullptr); w;
           w = FindWindowExA(parent, w, cls.c_str(), nullptr))
        KeepAnEye(static_cast<Hwnd>(HandleToLong(w)));
}

// Windows reports a move onto the desktop; Wine 8 reports creations only, so
// what is made below another parent is kept an eye on until Take finds it on
// the desktop (or gone).
void Win32WindowWatch::Reported(Hwnd h) {
  if (GetAncestor(ToHwnd(h), GA_PARENT) == GetDesktopWindow()) {
    Note(h);
    if (listener_) listener_->OnWindowNoted();
  } else {
    KeepAnEye(h);
  }
}

void Win32WindowWatch::KeepAnEye(Hwnd h) {
  char cls[64];
  if (GetClassNameA(ToHwnd(h), cls, sizeof cls) <= 0) return;
  const auto named = [&](const std::string& c) { return lstrcmpiA(c.c_str(), cls) == 0; };
  if (std::none_of(classes_.begin(), classes_.end(), named)) return;
  if (std::find(below_.begin(), below_.end(), h) != below_.end()) return;
  below_.push_back(h);
  // Sleeping ticks must start to look.
  if (listener_) listener_->OnWindowNoted();
}

bool Win32WindowWatch::Take(std::vector<Hwnd>* windows) {
  std::size_t kept = 0;
  for (Hwnd h : below_) {
    const HWND parent = GetAncestor(ToHwnd(h), GA_PARENT);
    if (parent == GetDesktopWindow())
      Note(h);
    else if (parent)  // none: gone
      below_[kept++] = h;
  }
  below_.resize(kept);
  windows->assign(noted_, noted_ + notedCount_);
  const bool complete = !overflow_;
  notedCount_ = 0;
  overflow_ = false;
  return complete;
}

void Win32WindowWatch::Note(Hwnd h) {
  if (notedCount_ < kNotedMax)
    noted_[notedCount_++] = h;
  else
    overflow_ = true;
}

void Win32WindowWatch::Stop() {
  for (std::intptr_t& hook : hooks_) {
    if (hook) UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(hook));
    hook = 0;
  }
  // Events already queued may still reach the callback.
  if (g_watch == this) g_watch = nullptr;
  below_.clear();
  notedCount_ = 0;
  overflow_ = false;
}

Win32WindowWatch::~Win32WindowWatch() { Stop(); }

}  // namespace wendax
