// The real main window under Wine: layout, texts, the events it raises and
// the ones it must not, closing from every side, the first showing, and
// DoEvents leaving the window's own WM_QUIT for the message loop.
#include "Win32FormFixture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wendax {
namespace {

using namespace formtest;

std::wstring MenuString(HMENU menu, UINT position) {
  wchar_t buffer[256] = L"";
  GetMenuStringW(menu, position, buffer, 256, MF_BYPOSITION);
  return buffer;
}

// What a window hook saw of the form's window while it ran.
struct Sightings {
  HWND watched = nullptr;
  bool visible = false;
  bool visibleNormal = false;
};
Sightings g_sightings;

LRESULT CALLBACK WatchHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  HWND h = g_sightings.watched;
  if (code == HC_ACTION && h && msg->hwnd == h && IsWindow(h) && IsWindowVisible(h)) {
    g_sightings.visible = true;
    if (!IsIconic(h)) g_sightings.visibleNormal = true;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Win32FormTest, WindowIsCreatedHiddenWithAFixedBorderAndNoMaximizeBox) {
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(Text(hwnd), L"Wendax");
  EXPECT_EQ(form->WindowCaption(), L"Wendax");
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(form->WindowHandle(), HandleToLong(hwnd));
  EXPECT_EQ(form->TimerInterval(), 1000u);
}

TEST_F(Win32FormTest, WindowAndControlsSitAtTheirTwips) {
  RECT frame, client;
  GetWindowRect(hwnd, &frame);
  GetClientRect(hwnd, &client);
  EXPECT_NEAR(frame.left, Px(750), 1);
  EXPECT_NEAR(frame.top, Px(1320), 1);
  EXPECT_NEAR(client.right, Px(2055), 1);
  EXPECT_NEAR(client.bottom, Px(795), 1);

  struct Expected {
    const wchar_t* text;
    LONG type;
    int left, top, width, height;
  };
  const Expected controls[] = {
      // in tab order
      {L"IE Fenster ma&ximieren", BS_PUSHBUTTON, 60, 30, 1935, 375},
      {L"&automatisch", BS_AUTOCHECKBOX, 120, 480, 1455, 255},
  };
  for (int i = 0; i < 2; ++i) {
    const Expected& e = controls[i];
    SCOPED_TRACE(testing::Message() << "control " << i);
    HWND control = Child(i);
    ASSERT_NE(control, nullptr);
    wchar_t cls[32] = L"";
    GetClassNameW(control, cls, 32);
    EXPECT_STREQ(cls, L"Button");
    EXPECT_EQ(Text(control), e.text);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, e.type);  // a plain push button: not the default one
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_FALSE(style & BS_LEFTTEXT);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_NEAR(r.left, Px(e.left), 1);
    EXPECT_NEAR(r.top, Px(e.top), 1);
    EXPECT_NEAR(r.right - r.left, Px(e.width), 1);
    EXPECT_NEAR(r.bottom - r.top, Px(e.height), 1);
    // the system's UI font, not the bare System font
    EXPECT_NE(SendMessageW(control, WM_GETFONT, 0, 0), 0);
  }
  EXPECT_EQ(Child(2), nullptr);
  EXPECT_EQ(form->CheckBoxValue(), 0);
}

// The width of the window's own icon (WM_GETICON), 0 when it has none.
int IconWidth(HWND hwnd, WPARAM which) {
  HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// Title bar and task bar take the image drawn for the window's DPI (the icon
// file has one for each of 100 to 300 %), also after a move to a monitor of
// another DPI, instead of one the system scales. The title bar's is there
// before the first showing draws it; the task bar's once the window is shown.
TEST_F(Win32FormTest, TheWindowIconsAreThoseOfItsDpi) {
  const int system = ScreenDpi();
  EXPECT_EQ(IconWidth(hwnd, ICON_SMALL), GetSystemMetrics(SM_CXSMICON));
  form->Load();
  EXPECT_EQ(IconWidth(hwnd, ICON_SMALL), GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(IconWidth(hwnd, ICON_BIG), GetSystemMetrics(SM_CXICON));
  for (int dpi : {144, 192, 96}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    RECT suggested;
    GetWindowRect(hwnd, &suggested);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(IconWidth(hwnd, ICON_SMALL), MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, system));
    EXPECT_EQ(IconWidth(hwnd, ICON_BIG), MulDiv(GetSystemMetrics(SM_CXICON), dpi, system));
  }
}

TEST_F(Win32FormTest, MenuBarHoldsOneMenuWithTheItemsInOrder) {
  HMENU bar = GetMenu(hwnd);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(MenuString(bar, 0), L"&Wendax 2.1");
  EXPECT_EQ(form->Caption(Ctl::zzWendax), L"&Wendax 2.1");
  const wchar_t* const items[] = {
      L"&Wendax im Vordergrund",     L"&maximierte IE Fenster in den Hintergrund stellen",
      L"IE &Werbefenster schließen", nullptr,
      L"L&anguage: English",         L"&Updates"};
  HMENU popup = Popup();
  ASSERT_EQ(GetMenuItemCount(popup), 6);
  for (UINT i = 0; i < 6; ++i) {
    SCOPED_TRACE(testing::Message() << "item " << i);
    const UINT state = GetMenuState(popup, i, MF_BYPOSITION);
    EXPECT_FALSE(state & MF_CHECKED);
    if (items[i]) {
      EXPECT_EQ(MenuString(popup, i), items[i]);
    } else {
      EXPECT_TRUE(state & MF_SEPARATOR);
    }
  }
}

TEST_F(Win32FormTest, EachMenuItemRaisesItsOwnClickAndEnterOrEscRaiseNothing) {
  const Ctl items[] = {Ctl::oOnTop, Ctl::oBottom, Ctl::oKiller, Ctl::oLanguage, Ctl::oUpdates};
  const UINT positions[] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) {
    const UINT id = GetMenuItemID(Popup(), positions[i]);
    EXPECT_EQ(id, static_cast<UINT>(Win32Form::CommandId(items[i])));
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  EXPECT_EQ(events.menuClicks, std::vector<Ctl>(std::begin(items), std::end(items)));
  events.calls.clear();
  // What the dialog manager sends for Enter and Esc.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_TRUE(events.calls.empty());
}

TEST_F(Win32FormTest, SettingTheCheckBoxRaisesNothingAndAClickRaisesItsHandler) {
  form->SetCheckBoxValue(1);
  Pump();
  EXPECT_EQ(form->CheckBoxValue(), 1);
  EXPECT_EQ(SendMessageW(Child(1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(events.Count("checkbox"), 0);

  int seen = -1;
  events.onCheckBox = [&] { seen = form->CheckBoxValue(); };
  SendMessageW(Child(1), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(events.Count("checkbox"), 1);
  EXPECT_EQ(seen, 0);  // the value has already changed when the handler runs
  EXPECT_EQ(events.Count("button"), 0);

  SendMessageW(Child(0), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(events.Count("button"), 1);
  EXPECT_EQ(events.Count("checkbox"), 1);
}

TEST_F(Win32FormTest, CheckMarksCaptionsAndToolTipsReadBackAndStayApart) {
  form->SetChecked(Ctl::oBottom, true);
  EXPECT_TRUE(form->Checked(Ctl::oBottom));
  EXPECT_FALSE(form->Checked(Ctl::oOnTop));
  EXPECT_TRUE(GetMenuState(Popup(), 1, MF_BYPOSITION) & MF_CHECKED);

  // A new caption keeps the check mark.
  form->SetCaption(Ctl::oBottom, L"put &maximized IE windows into background");
  EXPECT_TRUE(form->Checked(Ctl::oBottom));
  EXPECT_EQ(MenuString(Popup(), 1), L"put &maximized IE windows into background");
  EXPECT_EQ(form->Caption(Ctl::oBottom), L"put &maximized IE windows into background");

  form->SetCaption(Ctl::bMaximiere, L"Ma&ximize IE Windows");
  EXPECT_EQ(Text(Child(0)), L"Ma&ximize IE Windows");
  EXPECT_EQ(form->Caption(Ctl::bMaximiere), L"Ma&ximize IE Windows");
  EXPECT_EQ(form->Caption(Ctl::oAutomatisch), L"&automatisch");

  EXPECT_EQ(form->ToolTip(Ctl::bMaximiere), L"alle MS Internet Explorer Fenster maximieren");
  EXPECT_EQ(form->ToolTip(Ctl::oAutomatisch),
            L"automatisch alle 1,0 Sek. alle IE Fenster maximieren");
  form->SetToolTip(Ctl::oAutomatisch, L"maximize automatically every 1.0 sec. all IE windows");
  EXPECT_EQ(form->ToolTip(Ctl::oAutomatisch),
            L"maximize automatically every 1.0 sec. all IE windows");
  EXPECT_EQ(form->ToolTip(Ctl::bMaximiere), L"alle MS Internet Explorer Fenster maximieren");

  form->SetChecked(Ctl::oBottom, false);
  EXPECT_FALSE(form->Checked(Ctl::oBottom));
}

// Stopped, the timer is not a system timer at all, so it wakes nothing; a
// tick queued before the stop is dropped.
TEST_F(Win32FormTest, TicksReachTheHandlerOnlyWhileASystemTimerRuns) {
  ASSERT_TRUE(PumpUntil([&] { return events.Count("timer") > 0; }));  // the real timer

  form->SetTimerInterval(0);
  EXPECT_EQ(form->TimerInterval(), 0u);
  EXPECT_FALSE(KillTimer(hwnd, 1)) << "the system timer still runs";
  events.calls.clear();
  PostMessageW(hwnd, WM_TIMER, 1, 0);  // a tick queued before the stop
  Pump();
  EXPECT_EQ(events.Count("timer"), 0);

  form->SetTimerInterval(250);
  EXPECT_EQ(form->TimerInterval(), 250u);
  ASSERT_TRUE(PumpUntil([&] { return events.Count("timer") > 0; }));
}

class Win32FormCloseTest : public Win32FormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Win32FormCloseTest, CloseGoesThroughTheRequestAndUnloadsUnlessCancelled) {
  const CloseCase& c = GetParam();
  events.cancelClose = true;
  PostMessageW(hwnd, c.msg, c.wParam, 0);
  Pump();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"close"}));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(quitCode, -1);

  events.cancelClose = false;
  bool aliveInUnload = false;
  events.onUnload = [&] { aliveInUnload = IsWindow(hwnd) && form->Left() != 0; };
  PostMessageW(hwnd, c.msg, c.wParam, 0);
  Pump();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"close", "close", "unload"}));
  EXPECT_TRUE(aliveInUnload);  // the settings are read from a live window
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_EQ(quitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(FromEverySide, Win32FormCloseTest,
                         ::testing::Values(CloseCase{"WmClose", WM_CLOSE, 0},
                                           CloseCase{"SystemMenuOrAltF4", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return info.param.name;
                         });

TEST_F(Win32FormTest, UnloadFromCodeRunsTheSameWayAndACloseDuringTheRequestIsTheSameClose) {
  events.onCloseRequest = [&] {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    form->DoEvents();
  };
  form->Unload();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"close", "unload"}));
  EXPECT_EQ(form->Handle(), nullptr);
  form->Unload();  // nothing left to close
  EXPECT_EQ(events.Count("close"), 1);
}

TEST_F(Win32FormTest, EndOfSessionWritesTheSettingsEvenWhenTheCloseIsCancelled) {
  EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0);  // the session goes on
  EXPECT_EQ(events.calls, (std::vector<std::string>{"session ends", "called off"}));

  events.calls.clear();
  events.cancelClose = true;  // Ctrl held: the close sends the window to the background
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"session ends", "close", "unload"}));
}

TEST_F(Win32FormTest, EndOfSessionUnloadsOnceWhenTheCloseGoesAhead) {
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"session ends", "close", "unload"}));
  EXPECT_EQ(form->Handle(), nullptr);
}

TEST_F(Win32FormTest, DoEventsRunsWaitingEventsAndLeavesTheQuitForTheLoop) {
  PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(Win32Form::CommandId(Ctl::bMaximiere), BN_CLICKED),
               reinterpret_cast<LPARAM>(Child(0)));
  PostMessageW(hwnd, WM_CLOSE, 0, 0);  // the window goes, and its quit with it
  form->DoEvents();
  EXPECT_EQ(events.Count("button"), 1);
  EXPECT_EQ(events.Count("unload"), 1);
  EXPECT_EQ(form->Handle(), nullptr);
  form->DoEvents();  // a second call must not swallow it either
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(form->Run(), 0);
}

struct ShowCase {
  const char* name;
  std::function<void(Win32Form&)> load;
  bool visible, minimized;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class Win32FormFirstShowTest : public Win32FormTest,
                               public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Win32FormFirstShowTest, TheFirstShowingKeepsWhatTheLoadDid) {
  const ShowCase& c = GetParam();
  bool visibleDuringLoad = false;
  events.onLoad = [&] {
    c.load(*form);
    visibleDuringLoad = IsWindowVisible(hwnd) != FALSE;
  };
  g_sightings = Sightings{hwnd};
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchHook, nullptr, GetCurrentThreadId());
  form->Load();
  Pump();
  UnhookWindowsHookEx(hook);

  EXPECT_FALSE(visibleDuringLoad);
  EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, c.visible);
  EXPECT_EQ(g_sightings.visible, c.visible);  // a hidden start never flashes up
  EXPECT_EQ(IsIconic(hwnd) != FALSE, c.minimized);
  if (c.minimized) {
    EXPECT_FALSE(g_sightings.visibleNormal);  // not even for a moment
    EXPECT_EQ(form->State(), WindowState::Minimized);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Load, Win32FormFirstShowTest,
    ::testing::Values(
        ShowCase{"Manual", [](Win32Form&) {}, true, false},
        ShowCase{"Minimized", [](Win32Form& f) { f.SetState(WindowState::Minimized); }, true, true},
        ShowCase{"Hidden", [](Win32Form& f) { f.Hide(); }, false, false},
        ShowCase{"Background",
                 [](Win32Form& f) {
                   f.SetState(WindowState::Minimized);
                   f.Hide();
                   f.SetState(WindowState::Minimized);
                 },
                 false, true}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

TEST_F(Win32FormTest, BackgroundStartKeepsItsMinimizedStateWhileHidden) {
  events.onLoad = [&] {
    form->SetState(WindowState::Minimized);
    form->Hide();
  };
  form->Load();
  EXPECT_EQ(form->State(), WindowState::Minimized);
  EXPECT_TRUE(IsIconic(hwnd)) << "minimized as other programs see it";
  // What a second start does to show the running copy again.
  ShowWindow(hwnd, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(form->State(), WindowState::Normal);
}

TEST_F(Win32FormTest, UnloadDuringTheLoadShowsNothing) {
  events.onLoad = [&] { form->Unload(); };
  form->Load();
  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close", "unload"}));
  Pump();
  EXPECT_EQ(quitCode, 0);
}

TEST_F(Win32FormTest, StateMinimizeRestoreAndHideAfterTheFirstShowing) {
  form->Load();
  EXPECT_EQ(form->State(), WindowState::Normal);
  form->SetState(WindowState::Minimized);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(form->State(), WindowState::Minimized);
  form->SetState(WindowState::Normal);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));

  form->SetState(WindowState::Minimized);
  form->Hide();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(form->State(), WindowState::Minimized);
  form->SetState(WindowState::Minimized);  // as the background cycle does: stays hidden
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

bool Topmost(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void ApplyOnTop(HWND hwnd, bool onTop) {
  SetWindowPos(hwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

TEST_F(Win32FormTest, TheWindowBecomesTopmostAndBackBeforeAndAfterTheFirstShowing) {
  // The load of a background start makes the hidden window topmost.
  events.onLoad = [&] {
    ApplyOnTop(hwnd, false);
    ApplyOnTop(hwnd, true);
    form->Hide();
  };
  form->Load();
  EXPECT_TRUE(Topmost(hwnd));
  ApplyOnTop(hwnd, false);
  EXPECT_FALSE(Topmost(hwnd));
  ShowWindow(hwnd, SW_SHOWNORMAL);
  ApplyOnTop(hwnd, true);
  EXPECT_TRUE(Topmost(hwnd));
  ApplyOnTop(hwnd, false);
  EXPECT_FALSE(Topmost(hwnd));
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST_F(Win32FormTest, TheWindowTakesItsToolTipsAlongWhenItGoes) {
  form->Load();
  int before = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&before));
  EXPECT_GE(before, 2);  // the window and its tool tip window
  form->Unload();
  int after = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after, 0);
}

BOOL CALLBACK FindToolTipWindow(HWND h, LPARAM found) {
  wchar_t cls[64] = L"";
  GetClassNameW(h, cls, 64);
  if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) *reinterpret_cast<HWND*>(found) = h;
  return TRUE;
}

// What the tool tip window itself shows for the control.
std::wstring ShownTip(HWND tip, HWND owner, HWND control) {
  wchar_t buffer[512] = L"";
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_IDISHWND;
  info.hwnd = owner;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = buffer;
  SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
  return buffer;
}

// Tool tips set during the load, as a restored language sets them, are the
// ones the tool tip window has once the window is shown; later ones too.
TEST_F(Win32FormTest, ToolTipsSetDuringTheLoadAreThoseShownAfterIt) {
  const std::wstring english[2] = {L"maximize all MS Internet Explorer windows",
                                   L"maximize automatically every 1.0 sec. all IE windows"};
  events.onLoad = [&] {
    form->SetToolTip(Ctl::bMaximiere, english[0]);
    form->SetToolTip(Ctl::oAutomatisch, english[1]);
    EXPECT_EQ(form->ToolTip(Ctl::oAutomatisch), english[1]);
  };
  form->Load();
  HWND tip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindToolTipWindow, reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(ShownTip(tip, hwnd, Child(0)), english[0]);
  EXPECT_EQ(ShownTip(tip, hwnd, Child(1)), english[1]);
  form->SetToolTip(Ctl::bMaximiere, L"alle MS Internet Explorer Fenster maximieren");
  EXPECT_EQ(ShownTip(tip, hwnd, Child(0)), L"alle MS Internet Explorer Fenster maximieren");
  EXPECT_EQ(ShownTip(tip, hwnd, Child(1)), english[1]);
}

TEST_F(Win32FormTest, FocusGoesToTheShownWindowOrItsControls) {
  form->Load();
  SetForegroundWindow(hwnd);
  EXPECT_TRUE(form->Focus());
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == hwnd || IsChild(hwnd, focus));
}

TEST_F(Win32FormTest, PositionAndScreenAreInTwips) {
  const double twipsPerPixel = 1440.0 / ScreenDpi();
  form->Move(1500, 3000);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_NEAR(r.left, 1500 / twipsPerPixel, 1);
  EXPECT_NEAR(r.top, 3000 / twipsPerPixel, 1);
  EXPECT_NEAR(form->Left(), 1500, twipsPerPixel);
  EXPECT_NEAR(form->Top(), 3000, twipsPerPixel);
  EXPECT_DOUBLE_EQ(form->Width(), (r.right - r.left) * twipsPerPixel);
  EXPECT_DOUBLE_EQ(form->ScreenWidth(), GetSystemMetrics(SM_CXSCREEN) * twipsPerPixel);
  EXPECT_DOUBLE_EQ(form->ScreenHeight(), GetSystemMetrics(SM_CYSCREEN) * twipsPerPixel);
}

TEST_F(Win32FormTest, AMinimizedWindowKeepsThePlaceItComesBackTo) {
  form->Load();
  form->Move(1500, 3000);
  const double left = form->Left(), top = form->Top(), width = form->Width();
  form->SetState(WindowState::Minimized);
  ASSERT_TRUE(IsIconic(hwnd));
  EXPECT_DOUBLE_EQ(form->Left(), left);
  EXPECT_DOUBLE_EQ(form->Top(), top);
  EXPECT_DOUBLE_EQ(form->Width(), width);
  form->Hide();  // the background keeps it too
  EXPECT_DOUBLE_EQ(form->Left(), left);
  EXPECT_DOUBLE_EQ(form->Top(), top);
}

TEST_F(Win32FormTest, AGoneWindowAnswersWithDefaults) {
  form->Unload();
  ASSERT_EQ(form->Handle(), nullptr);
  // The logic may still be inside a cycle when the window goes.
  form->SetTimerInterval(1000);
  EXPECT_EQ(form->TimerInterval(), 0u);
  form->SetChecked(Ctl::oOnTop, true);
  EXPECT_FALSE(form->Checked(Ctl::oOnTop));
  form->SetCaption(Ctl::bMaximiere, L"x");
  EXPECT_EQ(form->Caption(Ctl::bMaximiere), L"");
  EXPECT_EQ(form->ToolTip(Ctl::bMaximiere), L"");
  form->SetCheckBoxValue(1);
  EXPECT_EQ(form->CheckBoxValue(), 0);
  form->Move(0, 0);
  form->Hide();
  form->SetState(WindowState::Minimized);
  EXPECT_FALSE(form->Focus());
  EXPECT_EQ(form->WindowHandle(), 0);
  EXPECT_EQ(form->Left(), 0);
  form->DoEvents();
}

TEST_F(Win32FormTest, ASecondWindowOfTheProgramSeesTheFirstRunning) {
  EXPECT_FALSE(form->AnotherCopyRunning());
  Win32Form second(GetModuleHandleW(nullptr), DesignTexts());
  EXPECT_TRUE(second.AnotherCopyRunning());
  EXPECT_FALSE(form->AnotherCopyRunning());  // asked once, held for the process
}

TEST(Win32FormArguments, TheTextAfterTheProgramPathWithLeadingBlanksRemoved) {
  const struct {
    const wchar_t* line;
    const wchar_t* arguments;
  } cases[] = {
      {L"\"C:\\Program Files\\Wendax\\wendax.exe\" auto", L"auto"},
      {L"\"C:\\Program Files\\Wendax\\wendax.exe\"", L""},
      {L"\"C:\\a b\\wendax.exe\"ac", L"ac"},
      {L"C:\\Wendax\\wendax.exe   close  auto ", L"close  auto "},
      {L"wendax.exe\t\tAC", L"AC"},
      {L"wendax.exe", L""},
      {L"wendax.exe \"auto\"", L"\"auto\""},
      {L"\"unterminated auto", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << testing::PrintToString(std::wstring(c.line)));
    EXPECT_EQ(Win32Process::ArgumentsOf(c.line), c.arguments);
  }
  EXPECT_EQ(Win32Process::ArgumentsOf(nullptr), L"");
}

}  // namespace
}  // namespace wendax
