// The main window's messages: the loop that takes them, and the window
// procedure that decodes them for the FormEvents. Any program on the desktop
// can post or send the window any message with any parameters.
#include "win32/Win32Form.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace wendax {
namespace {

// What a WM_DPICHANGED may ask for: 100 % to 1000 %.
const int kMinDpi = 96;
const int kMaxDpi = 960;

// Any program can post or send any message to the window, so a pointer in
// one is outside input. Whether [address, address + size) can be read (or
// written) is asked of the memory manager, not tried: mingw has no __try, and
// IsBadReadPtr, which catches the fault itself, takes the guard off a guard
// page it touches, after which that thread's stack can no longer grow.
bool Accessible(LPARAM address, size_t size, bool write) {
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const DWORD writable =
      PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const ULONG_PTR start = static_cast<ULONG_PTR>(address);
  const ULONG_PTR end = start + size;
  if (!start || end < start) return false;
  for (ULONG_PTR at = start; at < end;) {  // a structure may span two regions
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) ||
        info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) ||
        !(info.Protect & (write ? writable : readable)))
      return false;
    at = reinterpret_cast<ULONG_PTR>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

// The place a WM_DPICHANGED suggests, when it names one: a readable
// rectangle that lies on a monitor.
bool SuggestedRect(LPARAM lParam, RECT* rect) {
  if (!Accessible(lParam, sizeof *rect, false)) return false;
  *rect = *reinterpret_cast<const RECT*>(lParam);
  return rect->left < rect->right && rect->top < rect->bottom &&
         MonitorFromRect(rect, MONITOR_DEFAULTTONULL);
}

// The system sends these from inside CreateWindowEx and DestroyWindow, on
// the window's own thread, and never posts them. One that comes otherwise is
// another program's, and would bind the window to its CREATESTRUCT's
// lpCreateParams (the system copies a forged one in), or take the window, or
// a tool tip's data, apart under it.
bool IsCreateOrDestroy(UINT msg) {
  return msg == WM_NCCREATE || msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY;
}

// The Restart Manager (an installer, an update) asks with ENDSESSION_CLOSEAPP.
SessionEnd EndOf(LPARAM lParam) {
  return (lParam & ENDSESSION_CLOSEAPP) ? SessionEnd::ProgramEnd : SessionEnd::Session;
}

}  // namespace

// The program's own WM_QUIT comes only after its window is destroyed. Windows
// ends programs with WM_CLOSE or the end of the session, never with WM_QUIT;
// one that another program posts, to the window or the thread, would end
// Wendax without storing its settings. It is dropped rather than taken for a
// close request, which Ctrl held would turn into a move to the background.
bool Win32Form::OwnQuit() const { return hwnd_ == nullptr; }

int Win32Form::Run() {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) return 0;
    if (got == 0) {
      if (OwnQuit()) return static_cast<int>(msg.wParam);
      continue;
    }
    Dispatch(msg);
  }
}

void Win32Form::Dispatch(MSG& msg) {
  if (IsCreateOrDestroy(msg.message)) return;  // posted by another program
  // The controls' own commands (WM_USER up) carry pointers, which the system
  // does not copy between processes; neither this program nor the system
  // posts them, nor a close to a control.
  const bool control =
      msg.hwnd && (msg.hwnd == button_ || msg.hwnd == checkBox_ || msg.hwnd == toolTip_);
  if (control && (msg.message == WM_CLOSE || (msg.message >= WM_USER && msg.message < WM_APP)))
    return;
  // A push button with the focus clicks on Enter, as in a dialog, where it is
  // the default button while it has the focus; this window has no default
  // button, so the dialog manager would turn Enter into an IDOK of no button.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && button_ && msg.hwnd == button_ &&
      GetFocus() == button_) {
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(CommandId(Ctl::bMaximiere), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button_));
    return;
  }
  // The dialog manager gives Tab, the mnemonics and the menu keys their meaning.
  if (hwnd_ && IsDialogMessageW(hwnd_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Form::DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (!OwnQuit()) continue;
      // Left for the message loop, so that the program still ends once the
      // code that let the events run has returned.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

// The messages other programs send are answered meanwhile (their senders
// wait for the answer); the posted ones stay queued for the loop. During the
// load a plain sleep: a wait for messages would count as waiting for input,
// as if the start were done, to whoever waits for that (WaitForInputIdle).
void Win32Form::Pause(unsigned ms) {
  if (!loaded_) {
    Sleep(ms);
    return;
  }
  // The wait wakes only for messages that came after the queue was last
  // looked at: those waiting already are answered first.
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_SENDMESSAGE);
  }
}

LRESULT CALLBACK Win32Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Form* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Sent from another thread or process: forged, unless the program is
  // destroying the window while it handles a close or an end of session
  // that another program sent.
  if (IsCreateOrDestroy(msg) && InSendMessageEx(nullptr) != ISMEX_NOSEND &&
      !(self && self->destroying_))
    return 0;
  if (msg == WM_NCCREATE) {
    self = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = self->button_ = self->checkBox_ = self->toolTip_ = self->lastFocus_ = nullptr;
    self->menuBar_ = self->menu_ = nullptr;  // destroyed with the window
    self->interval_ = 0;                     // the system timer went with the window
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return self->OnMessage(hwnd, msg, wParam, lParam);
}

LRESULT Win32Form::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_TIMER: {
      if (wParam != kTimerId || interval_ == 0) return 0;  // queued before it stopped
      if (events_) events_->OnTimer();
      return 0;
    }
    case WM_CLOSE:  // close box, system menu, Alt+F4, or another program
      Unload();
      return 0;
    case WM_WINDOWPOSCHANGING:
      // A minimize of the hidden window must not show it.
      if (keepHidden_ && Accessible(lParam, sizeof(WINDOWPOS), true))
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
      break;
    case WM_QUERYENDSESSION:
      if (events_) events_->OnSessionEnding(EndOf(lParam));
      return TRUE;
    case WM_ENDSESSION:
      if (wParam)
        OnEndSession(lParam);
      else if (events_)
        events_->OnSessionEnding(SessionEnd::CalledOff);
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kTimerId);
      if (toolTip_) DestroyWindow(toolTip_);
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // Remember the control that had the focus, to hand it back on return.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) lastFocus_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // The focus belongs to a control, as in a dialog, so the keys work at once.
      if (!IsIconic(hwnd)) {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : button_);
        return 0;
      }
      break;
    case WM_DPICHANGED:
      OnDpiChanged(wParam, lParam);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Another program may post it with any numbers: a DPI no screen has is
// ignored; without a usable rectangle the window stays where it is, and is
// sized for the new DPI all the same.
void Win32Form::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  const int dpiX = LOWORD(wParam), dpiY = HIWORD(wParam);
  if (dpiX < kMinDpi || dpiX > kMaxDpi || dpiY < kMinDpi || dpiY > kMaxDpi) return;
  dpi_ = dpiY;
  RECT suggested;
  const bool moves = SuggestedRect(lParam, &suggested);
  const POINT topLeft{suggested.left, suggested.top};
  UpdateFont();
  UpdateIcons();
  Layout(moves ? &topLeft : nullptr);
}

void Win32Form::OnEndSession(LPARAM lParam) {
  if (events_) events_->OnSessionEnding(EndOf(lParam));
  // Windows ends the process after this returns: the settings must be written
  // now, even if the close request sent the window to the background.
  Unload();
  if (hwnd_ && !unloaded_ && events_) {
    unloaded_ = true;
    events_->OnUnload();
  }
}

}  // namespace wendax
