// The controls and the menu of the main window: made with the design texts,
// their texts, tool tips and check marks read and set, and the commands they
// send decoded.
#include "win32/Win32Form.h"

#include <vector>

namespace wendax {
namespace {

// Command ids stay clear of IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Esc: the button is neither default nor cancel button.
struct MenuItem {
  Ctl item;
  int id;
};
const MenuItem kMenuItems[] = {
    {Ctl::oOnTop, 200},    {Ctl::oBottom, 201},  {Ctl::oKiller, 202},
    {Ctl::oLanguage, 203}, {Ctl::oUpdates, 204},
};
// For a control the design texts leave out.
const ControlText kNoText{Ctl::zzWendax, L"", nullptr};

int MenuId(Ctl item) {
  for (const MenuItem& m : kMenuItems)
    if (m.item == item) return m.id;
  return 0;
}

std::wstring MenuText(HMENU menu, UINT item, UINT flags) {
  const int length = GetMenuStringW(menu, item, nullptr, 0, flags);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> buffer(length + 1);
  GetMenuStringW(menu, item, buffer.data(), length + 1, flags);
  return std::wstring(buffer.data());
}

void SetMenuText(HMENU menu, UINT item, BOOL byPosition, const std::wstring& text) {
  // Changes the text only; check mark and the rest of the item stay.
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  SetMenuItemInfoW(menu, item, byPosition, &info);
}

}  // namespace

const ControlText& Win32Form::DesignText(Ctl ctl) const {
  for (const ControlText& t : design_)
    if (t.ctl == ctl) return t;
  return kNoText;
}

int Win32Form::CommandId(Ctl ctl) {
  if (ctl == Ctl::bMaximiere) return kButtonId;
  if (ctl == Ctl::oAutomatisch) return kCheckBoxId;
  return MenuId(ctl);  // 0 for zzWendax, which opens the menu and sends no command
}

HMENU Win32Form::CreateMenuBar() {
  HMENU bar = CreateMenu();
  menu_ = CreatePopupMenu();
  for (const MenuItem& m : kMenuItems) {
    if (m.item == Ctl::oLanguage) AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);  // zzdummy
    AppendMenuW(menu_, MF_STRING, m.id, DesignText(m.item).caption);
  }
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu_),
              DesignText(Ctl::zzWendax).caption);
  return bar;
}

void Win32Form::CreateControls() {
  // Creation order is the tab order.
  button_ = CreateControl(kButtonId, DesignText(Ctl::bMaximiere), BS_PUSHBUTTON);
  checkBox_ = CreateControl(kCheckBoxId, DesignText(Ctl::oAutomatisch), BS_AUTOCHECKBOX);
}

HWND Win32Form::CreateControl(int id, const ControlText& text, DWORD style) {
  if (text.toolTip) toolTips_[id - kButtonId] = text.toolTip;
  const RECT r = ControlRect(id);  // left, top, width, height
  return CreateWindowExW(0, L"BUTTON", text.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                         r.left, r.top, r.right, r.bottom, hwnd_,
                         reinterpret_cast<HMENU>(INT_PTR{id}), instance_, nullptr);
}

// Nobody can hover over a control before the window is on the screen, so the
// tool tips are made after the first showing, with the texts set until then.
void Win32Form::CreateToolTips() {
  if (!hwnd_ || toolTip_) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Not owned by the window: Wine then drops the window's own topmost changes
  // (SetWindowPos moves owned pop-ups along and loses the insert-after).
  toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, nullptr);
  for (HWND control : {button_, checkBox_}) {
    TTTOOLINFOW info;
    FillToolInfo(info, control);
    info.uFlags |= TTF_SUBCLASS;  // the tool tip watches the mouse over the control itself
    info.lpszText = const_cast<wchar_t*>(toolTips_[control == checkBox_].c_str());
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void Win32Form::FillToolInfo(TTTOOLINFOW& info, HWND control) const {
  info = TTTOOLINFOW{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every comctl32 version
  info.uFlags = TTF_IDISHWND;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(control);
}

void Win32Form::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!events_) return;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam) {  // from a control
    if (code != BN_CLICKED) return;
    if (id == kButtonId) events_->OnButtonClick();
    // An auto check box has already toggled its value when it reports the click.
    if (id == kCheckBoxId) events_->OnCheckBoxClick();
    return;
  }
  if (code != 0) return;  // no accelerators
  for (const MenuItem& m : kMenuItems)
    if (m.id == id) events_->OnMenuClick(m.item);
}

bool Win32Form::Checked(Ctl item) const {
  const int id = MenuId(item);
  if (!menu_ || !id) return false;
  const UINT state = GetMenuState(menu_, id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

void Win32Form::SetChecked(Ctl item, bool checked) {
  const int id = MenuId(item);
  if (!menu_ || !id) return;
  CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

int Win32Form::CheckBoxValue() const {
  return checkBox_ && SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Win32Form::SetCheckBoxValue(int value) {
  // BM_SETCHECK sends no BN_CLICKED: only a user's click reports one.
  if (checkBox_) SendMessageW(checkBox_, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

HWND Win32Form::ControlWindow(Ctl ctl) const {
  if (ctl == Ctl::bMaximiere) return button_;
  if (ctl == Ctl::oAutomatisch) return checkBox_;
  return nullptr;
}

std::wstring Win32Form::Caption(Ctl ctl) const {
  if (HWND control = ControlWindow(ctl)) {
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> buffer(length + 1);
    const int n = GetWindowTextW(control, buffer.data(), length + 1);
    return std::wstring(buffer.data(), n > 0 ? n : 0);
  }
  if (ctl == Ctl::zzWendax) return menuBar_ ? MenuText(menuBar_, 0, MF_BYPOSITION) : std::wstring();
  return menu_ && MenuId(ctl) ? MenuText(menu_, MenuId(ctl), MF_BYCOMMAND) : std::wstring();
}

void Win32Form::SetCaption(Ctl ctl, const std::wstring& text) {
  if (HWND control = ControlWindow(ctl)) {
    SetWindowTextW(control, text.c_str());
    if (control == button_) FitButtonFont();
  } else if (ctl == Ctl::zzWendax) {
    if (!menuBar_) return;
    SetMenuText(menuBar_, 0, TRUE, text);
    DrawMenuBar(hwnd_);
  } else if (menu_ && MenuId(ctl)) {
    SetMenuText(menu_, MenuId(ctl), FALSE, text);
  }
}

std::wstring Win32Form::ToolTip(Ctl ctl) const {
  HWND control = ControlWindow(ctl);
  if (!control) return std::wstring();
  if (!toolTip_) return toolTips_[control == checkBox_];
  wchar_t buffer[512] = L"";
  TTTOOLINFOW info;
  FillToolInfo(info, control);
  info.lpszText = buffer;
  SendMessageW(toolTip_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
  return buffer;
}

void Win32Form::SetToolTip(Ctl ctl, const std::wstring& text) {
  HWND control = ControlWindow(ctl);
  if (!control) return;
  if (!toolTip_) {
    toolTips_[control == checkBox_] = text;
    return;
  }
  TTTOOLINFOW info;
  FillToolInfo(info, control);
  info.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace wendax
