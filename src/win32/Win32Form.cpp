// The main window itself: its making, its first showing, its closing, the
// focus, and the system timer the plan asks for. Its messages are decoded in
// Win32FormMessages.cpp, its place and show state kept in Win32FormPlace.cpp,
// its size, fonts and icons for its DPI set in Win32FormLayout.cpp, and its
// controls and menu made in Win32FormControls.cpp.
#include "win32/Win32Form.h"

#include "win32/Win32Dpi.h"

namespace wendax {
namespace {

const wchar_t kClassName[] = L"WendaxMain";

}  // namespace

Win32Form::Win32Form(HINSTANCE instance, std::vector<ControlText> design)
    : instance_(instance), design_(std::move(design)) {}

Win32Form::~Win32Form() {
  destroying_ = true;
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteObject(font_);
  if (buttonFont_) DeleteObject(buttonFont_);
  for (HICON icon : icons_)
    if (icon) DestroyIcon(icon);
}

bool Win32Form::Create() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  HMENU bar = CreateMenuBar();
  const int dpi = SystemDpi();
  // Created hidden: the load handling runs before the first showing. Made at
  // its size for the system's DPI, which is nearly always its monitor's: each
  // change of a window's size costs a round of messages and calls to the
  // window server.
  const SIZE size = FrameSize(dpi, dpi);
  if (!CreateWindowExW(kExStyle, kClassName, L"Wendax", kStyle, TwipsToPx(kDesignLeft, dpi),
                       TwipsToPx(kDesignTop, dpi), size.cx, size.cy, nullptr, bar, instance_,
                       this)) {
    DestroyMenu(bar);
    return false;
  }
  menuBar_ = bar;
  dpi_ = WindowDpi(hwnd_);

  CreateControls();
  UpdateFont();
  UpdateIcon(ICON_SMALL);  // the caption shows it; the task bar's waits for the showing
  if (dpi_ == dpi)
    FitButtonFont();
  else
    Layout();
  SetTimerInterval(1000);
  return true;
}

void Win32Form::Load(int cmdShow) {
  if (events_) events_->OnLoad();
  loaded_ = true;
  if (hwnd_ && !hiddenByLoad_) {  // a background start never shows up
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
  // Nothing shows the large icon (task bar, Alt+Tab) before the window is on
  // the screen, and nothing asks for it before this thread's next message.
  if (!icons_[ICON_BIG]) UpdateIcon(ICON_BIG);
  CreateToolTips();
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

Hwnd Win32Form::WindowHandle() const { return HandleToLong(hwnd_); }

std::wstring Win32Form::WindowCaption() const {
  if (!hwnd_) return std::wstring();
  wchar_t buffer[256];
  const int n = GetWindowTextW(hwnd_, buffer, 256);
  return std::wstring(buffer, n > 0 ? n : 0);
}

bool Win32Form::Focus() {
  if (!hwnd_) return false;
  SetFocus(hwnd_);
  HWND focus = GetFocus();
  return focus && (focus == hwnd_ || IsChild(hwnd_, focus));
}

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
