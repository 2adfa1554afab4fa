// The main window's size, the places of its controls, its fonts and its
// icons, all for the window's DPI.
#include "win32/Win32Form.h"

#include "win32/Win32Dpi.h"

namespace wendax {
namespace {

// Whether the caption keeps clear of the button's border in that font: by an
// average character (four dialog units) at either side, and by a quarter of
// its height above and below.
bool CaptionFits(HWND button, HFONT font, const std::wstring& caption) {
  RECT client{};
  GetClientRect(button, &client);
  HDC dc = GetDC(button);
  if (!dc) return true;
  HGDIOBJ old = SelectObject(dc, font);
  SIZE alphabet{};
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT text{};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  const LONG average = (alphabet.cx / 26 + 1) / 2;  // as the dialog manager rounds it
  return text.right + 2 * average <= client.right &&
         text.bottom + 2 * (metrics.tmHeight / 4) <= client.bottom;
}

}  // namespace

SIZE Win32Form::FrameSize(int layoutDpi, int frameDpi) {
  RECT frame{0, 0, TwipsToPx(2055, layoutDpi), TwipsToPx(795, layoutDpi)};
  AdjustRectForDpi(&frame, kStyle, kExStyle, true, frameDpi);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

RECT Win32Form::ControlRect(int id) const {
  return id == kButtonId ? RECT{Px(60), Px(30), Px(1935), Px(375)}
                         : RECT{Px(120), Px(480), Px(1455), Px(255)};
}

void Win32Form::Layout(const POINT* topLeft) {
  // The frame is drawn at the DPI the system gives the window, which a forged
  // WM_DPICHANGED does not change.
  const SIZE size = FrameSize(dpi_, WindowDpi(hwnd_));
  if (!IsIconic(hwnd_) || !SetNormalPlace(topLeft, size.cx, size.cy))
    SetWindowPos(hwnd_, nullptr, topLeft ? topLeft->x : 0, topLeft ? topLeft->y : 0, size.cx,
                 size.cy, (topLeft ? 0 : SWP_NOMOVE) | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND control : {button_, checkBox_}) {
    const RECT r = ControlRect(control == button_ ? kButtonId : kCheckBoxId);
    MoveWindow(control, r.left, r.top, r.right, r.bottom, TRUE);
  }
  FitButtonFont();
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

void Win32Form::UpdateIcon(int which) {
  // The system metrics are those of the system DPI.
  const int size =
      MulDiv(GetSystemMetrics(which == ICON_SMALL ? SM_CXSMICON : SM_CXICON), dpi_, SystemDpi());
  HICON icon = static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, size, size, 0));
  if (!icon) return;  // the one it has stays
  SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  if (icons_[which]) DestroyIcon(icons_[which]);
  icons_[which] = icon;
}

void Win32Form::UpdateIcons() {
  UpdateIcon(ICON_SMALL);
  UpdateIcon(ICON_BIG);
}

// The button's size is fixed and the system's font is not: where the caption
// would come too near the border, the button takes the largest smaller font
// in which it keeps clear, down to half the window's.
void Win32Form::FitButtonFont() {
  if (!button_) return;
  HFONT base = font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring caption = Caption(Ctl::bMaximiere);
  HFONT fitted = nullptr;
  LOGFONTW lf;
  if (GetObjectW(base, sizeof lf, &lf) && lf.lfHeight != 0) {
    const LONG step = lf.lfHeight < 0 ? -1 : 1;  // the sign says cell or character height
    const LONG smallest = lf.lfHeight / 2;
    for (HFONT font = base; !CaptionFits(button_, font, caption) && lf.lfHeight != smallest &&
                            lf.lfHeight - step != 0;) {
      lf.lfHeight -= step;
      font = CreateFontIndirectW(&lf);
      if (!font) break;
      if (fitted) DeleteObject(fitted);
      fitted = font;
    }
  }
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(fitted ? fitted : base), TRUE);
  if (buttonFont_) DeleteObject(buttonFont_);
  buttonFont_ = fitted;
}

}  // namespace wendax
