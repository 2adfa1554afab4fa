// The main window itself: its making, message loop and window procedure, its
// place in twips and its show state, and the system timer the plan asks for.
// Its controls and menu are in Win32FormControls.cpp.
#include "win32/Win32Form.h"

#include "win32/Win32Dpi.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace wendax {
namespace {

const wchar_t kClassName[] = L"WendaxMain";
const DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD kExStyle = 0;
const UINT_PTR kTimerId = 1;
// The icon group of res/wendax.rc.
const int kIconId = 1;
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

// Where the monitor's work area starts on the screen: a window's placement
// is given relative to it.
POINT WorkAreaOffset(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return POINT{0, 0};
  return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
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

Win32Form::Win32Form(HINSTANCE instance, std::vector<ControlText> design)
    : instance_(instance), design_(std::move(design)) {}

Win32Form::~Win32Form() {
  destroying_ = true;
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteObject(font_);
  for (HICON icon : icons_)
    if (icon) DestroyIcon(icon);
}

bool Win32Form::Create() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  HMENU bar = CreateMenuBar();
  const int dpi = SystemDpi();
  // Created hidden: the load handling runs before the first showing.
  if (!CreateWindowExW(kExStyle, kClassName, L"Wendax", kStyle, TwipsToPx(kDesignLeft, dpi),
                       TwipsToPx(kDesignTop, dpi), 0, 0, nullptr, bar, instance_, this)) {
    DestroyMenu(bar);
    return false;
  }
  menuBar_ = bar;
  dpi_ = WindowDpi(hwnd_);

  CreateControls();
  UpdateFont();
  UpdateIcons();
  Layout();
  SetTimerInterval(1000);
  return true;
}

void Win32Form::Layout(const POINT* topLeft) {
  RECT frame{0, 0, Px(2055), Px(795)};
  // The frame is drawn at the DPI the system gives the window, which a forged
  // WM_DPICHANGED does not change.
  AdjustRectForDpi(&frame, kStyle, kExStyle, true, WindowDpi(hwnd_));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (!IsIconic(hwnd_) || !SetNormalPlace(topLeft, width, height))
    SetWindowPos(hwnd_, nullptr, topLeft ? topLeft->x : 0, topLeft ? topLeft->y : 0, width, height,
                 (topLeft ? 0 : SWP_NOMOVE) | SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(button_, Px(60), Px(30), Px(1935), Px(375), TRUE);
  MoveWindow(checkBox_, Px(120), Px(480), Px(1455), Px(255), TRUE);
}

// SetWindowPos on a minimized window moves and sizes its icon, not the window
// it comes back as; that one is its placement.
bool Win32Form::SetNormalPlace(const POINT* topLeft, int width, int height) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(hwnd_, &placement)) return false;
  RECT& normal = placement.rcNormalPosition;
  if (topLeft) {
    const POINT work = WorkAreaOffset(MonitorFromPoint(*topLeft, MONITOR_DEFAULTTONEAREST));
    OffsetRect(&normal, topLeft->x - work.x - normal.left, topLeft->y - work.y - normal.top);
  }
  normal.right = normal.left + width;
  normal.bottom = normal.top + height;
  placement.flags &= ~WPF_SETMINPOSITION;
  // The show state stays: minimized, and off the screen when hidden.
  placement.showCmd = IsWindowVisible(hwnd_) ? SW_SHOWMINNOACTIVE : SW_HIDE;
  keepHidden_ = true;
  const bool set = SetWindowPlacement(hwnd_, &placement) != FALSE;
  keepHidden_ = false;
  return set;
}

void Win32Form::UpdateFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  HFONT font = nullptr;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // The system's metrics are for the system DPI; the window may sit on another monitor.
    LOGFONTW& lf = metrics.lfMessageFont;
    lf.lfHeight = MulDiv(lf.lfHeight, dpi_, SystemDpi());
    font = CreateFontIndirectW(&lf);
  }
  const WPARAM handle =
      reinterpret_cast<WPARAM>(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  SendMessageW(button_, WM_SETFONT, handle, TRUE);
  SendMessageW(checkBox_, WM_SETFONT, handle, TRUE);
  if (font_) DeleteObject(font_);
  font_ = font;
}

void Win32Form::UpdateIcons() {
  // The system metrics are those of the system DPI.
  const int metrics[2] = {SM_CXSMICON, SM_CXICON};
  for (int which : {ICON_SMALL, ICON_BIG}) {
    const int size = MulDiv(GetSystemMetrics(metrics[which]), dpi_, SystemDpi());
    HICON icon = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, size, size, 0));
    if (!icon) continue;  // the class's icons stay
    SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    if (icons_[which]) DestroyIcon(icons_[which]);
    icons_[which] = icon;
  }
}

void Win32Form::Load(int cmdShow) {
  if (events_) events_->OnLoad();
  loaded_ = true;
  if (!hwnd_ || hiddenByLoad_) return;  // a background start never shows up
  switch (hiddenState_) {
    case WindowState::Minimized:
      ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
      break;
    case WindowState::Maximized:
      ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
      break;
    case WindowState::Normal:
      ShowWindow(hwnd_, cmdShow);
      break;
  }
  UpdateWindow(hwnd_);
}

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

// A plain sleep: a wait for messages would count as waiting for input, as
// if the program were idle, in the middle of a pass.
void Win32Form::Pause(unsigned ms) { Sleep(ms); }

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

Hwnd Win32Form::WindowHandle() const { return HandleToLong(hwnd_); }

std::wstring Win32Form::WindowCaption() const {
  if (!hwnd_) return std::wstring();
  wchar_t buffer[256];
  const int n = GetWindowTextW(hwnd_, buffer, 256);
  return std::wstring(buffer, n > 0 ? n : 0);
}

bool Win32Form::OuterRect(RECT* rect) const {
  if (!hwnd_) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
    // A minimized window's own rectangle is its icon's; its place on the
    // screen is where it comes back to, given in work-area coordinates.
    *rect = placement.rcNormalPosition;
    const POINT work = WorkAreaOffset(MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST));
    OffsetRect(rect, work.x, work.y);
    return true;
  }
  return GetWindowRect(hwnd_, rect) != FALSE;
}

double Win32Form::Left() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.left) : 0;
}

double Win32Form::Top() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.top) : 0;
}

double Win32Form::Width() const {
  RECT r{};
  return OuterRect(&r) ? ScreenPxToTwips(r.right - r.left) : 0;
}

void Win32Form::Move(double left, double top) {
  if (!hwnd_) return;
  SetWindowPos(hwnd_, nullptr, ScreenTwipsToPx(left), ScreenTwipsToPx(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowState Win32Form::State() const {
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return hiddenState_;
  if (IsIconic(hwnd_)) return WindowState::Minimized;
  if (IsZoomed(hwnd_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Win32Form::SetState(WindowState state) {
  if (!hwnd_) return;
  if (!IsWindowVisible(hwnd_)) {
    // ShowWindow would bring it on screen: before the first showing, or hidden.
    hiddenState_ = state;
    // Minimized all the same, as other programs see it (a background start).
    if (state == WindowState::Minimized && !IsIconic(hwnd_)) {
      keepHidden_ = true;
      ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
      keepHidden_ = false;
    }
    return;
  }
  switch (state) {
    case WindowState::Minimized:
      ShowWindow(hwnd_, SW_MINIMIZE);
      break;
    case WindowState::Maximized:
      ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
      break;
    case WindowState::Normal:
      ShowWindow(hwnd_, SW_RESTORE);
      break;
  }
}

void Win32Form::Hide() {
  if (!hwnd_) return;
  if (!loaded_) {
    hiddenByLoad_ = true;
    return;
  }
  if (!IsWindowVisible(hwnd_)) return;
  hiddenState_ = State();
  ShowWindow(hwnd_, SW_HIDE);  // off the screen and the task bar
}

bool Win32Form::Focus() {
  if (!hwnd_) return false;
  SetFocus(hwnd_);
  HWND focus = GetFocus();
  return focus && (focus == hwnd_ || IsChild(hwnd_, focus));
}

void Win32Form::Unload() {
  if (!hwnd_ || closing_) return;  // a close while one is being decided is the same close
  closing_ = true;
  const bool cancelled = events_ && events_->OnCloseRequest();
  if (!cancelled && hwnd_) {
    unloaded_ = true;
    if (events_) events_->OnUnload();
    destroying_ = true;
    if (hwnd_) DestroyWindow(hwnd_);  // the only window: WM_DESTROY ends the loop
    destroying_ = false;
  }
  closing_ = false;
}

double Win32Form::ScreenWidth() const { return ScreenPxToTwips(GetSystemMetrics(SM_CXSCREEN)); }

double Win32Form::ScreenHeight() const { return ScreenPxToTwips(GetSystemMetrics(SM_CYSCREEN)); }

// SetTimer on the same id starts the period afresh. With none running, a
// program with nothing to do is never woken.
void Win32Form::SetTimerInterval(unsigned ms) {
  if (!hwnd_) return;
  interval_ = ms;
  if (ms != 0)
    SetTimer(hwnd_, kTimerId, ms, nullptr);
  else
    KillTimer(hwnd_, kTimerId);
}

void Win32Form::MessageBox(const std::wstring& text, const std::wstring& title) {
  MessageBoxW(hwnd_, text.c_str(), title.c_str(), MB_OK);
}

void Win32Form::Beep() { MessageBeep(MB_OK); }

}  // namespace wendax
