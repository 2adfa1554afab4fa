// A change of DPI that reaches the real main window while it is away, minimized
// or hidden: once back, the window has the size, the controls and the place of
// the new DPI, and its position in twips stays what it is on the screen.
#include "Win32FormFixture.h"

#include <functional>
#include <ostream>

namespace wendax {
namespace {

using namespace formtest;

struct AwayCase {
  const char* name;
  std::function<void(Win32Form&)> away;
  int back;  // how it comes back: a user's restore, or a second start's show
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class Win32FormAwayDpiTest : public Win32FormTest, public ::testing::WithParamInterface<AwayCase> {
 protected:
  // The window's place on the screen and its position in twips, as read while away.
  void ExpectPlace(POINT at) {
    const double twipsPerPixel = 1440.0 / ScreenDpi();
    EXPECT_DOUBLE_EQ(form->Left(), at.x * twipsPerPixel);
    EXPECT_DOUBLE_EQ(form->Top(), at.y * twipsPerPixel);
  }
  // Back on the screen: laid out for dpi, at `at`.
  void ExpectLayout(int dpi, POINT at) {
    auto px = [dpi](int twips) { return MulDiv(twips, dpi, 1440); };
    RECT frame, client;
    GetWindowRect(hwnd, &frame);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(frame.left, at.x);
    EXPECT_EQ(frame.top, at.y);
    EXPECT_NEAR(client.right, px(2055), 1);
    EXPECT_NEAR(client.bottom, px(795), 1);
    const struct {
      int left, top, width, height;
    } controls[] = {{60, 30, 1935, 375}, {120, 480, 1455, 255}};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "control " << i);
      RECT r;
      GetWindowRect(Child(i), &r);
      MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_NEAR(r.left, px(controls[i].left), 1);
      EXPECT_NEAR(r.top, px(controls[i].top), 1);
      EXPECT_NEAR(r.right - r.left, px(controls[i].width), 1);
      EXPECT_NEAR(r.bottom - r.top, px(controls[i].height), 1);
      // inside the client area, not cut off
      EXPECT_LE(r.right, client.right);
      EXPECT_LE(r.bottom, client.bottom);
    }
    ExpectPlace(at);
  }
};

TEST_P(Win32FormAwayDpiTest, BackFromAwayTheWindowHasTheNewDpisSizeControlsAndPlace) {
  const AwayCase& c = GetParam();
  form->Load();
  form->Move(1500, 3000);
  RECT home;
  GetWindowRect(hwnd, &home);
  const struct {
    int dpi;
    bool suggests;  // with a usable rectangle; else the window stays where it is
    POINT at;
  } steps[] = {
      {144, true, {300, 240}},
      {96, false, {300, 240}},
      {144, false, {300, 240}},
      {96, true, {home.left, home.top}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.dpi << " DPI" << (s.suggests ? ", suggested" : ""));
    c.away(*form);
    const bool visible = IsWindowVisible(hwnd) != FALSE, iconic = IsIconic(hwnd) != FALSE;
    RECT suggested{s.at.x, s.at.y, s.at.x + 400, s.at.y + 200};  // its size is the program's
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(s.dpi, s.dpi),
                 s.suggests ? reinterpret_cast<LPARAM>(&suggested) : 0);
    EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, visible) << "still away";
    EXPECT_EQ(IsIconic(hwnd) != FALSE, iconic);
    ExpectPlace(s.at);
    ShowWindow(hwnd, c.back);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hwnd) && !IsIconic(hwnd); }));
    ExpectLayout(s.dpi, s.at);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Away, Win32FormAwayDpiTest,
    ::testing::Values(
        AwayCase{"Minimized", [](Win32Form& f) { f.SetState(WindowState::Minimized); }, SW_RESTORE},
        AwayCase{"Background",
                 [](Win32Form& f) {
                   f.SetState(WindowState::Minimized);
                   f.Hide();
                 },
                 SW_SHOWNORMAL},
        AwayCase{"Hidden", [](Win32Form& f) { f.Hide(); }, SW_SHOWNORMAL}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

// How the caption sits in the button in the button's own font: clear of its
// border by an average character (four dialog units) at either side and by a
// quarter of its height above and below.
struct CaptionRoom {
  bool clear;
  LONG height;  // the font's
};

CaptionRoom RoomOf(HWND button, HFONT font) {
  const std::wstring caption = Text(button);
  RECT client;
  GetClientRect(button, &client);
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE alphabet;
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  RECT text{};
  DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  const LONG average = (alphabet.cx / 26 + 1) / 2;
  return {text.right + 2 * average <= client.right &&
              text.bottom + 2 * (metrics.tmHeight / 4) <= client.bottom,
          lf.lfHeight};
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

TEST_F(Win32FormTest, TheButtonsCaptionKeepsClearOfItsBorderAtEachDpiInEitherLanguage) {
  const wchar_t* const german = L"IE Fenster ma&ximieren";
  const wchar_t* const english = L"Ma&ximize IE Windows";
  // Each DPI reached with either caption, each caption set at either DPI.
  const struct {
    int dpi;
    const wchar_t* caption;
  } steps[] = {{96, german}, {96, english}, {144, english}, {144, german},
               {96, german}, {144, german}, {192, german},  {192, english}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.dpi << " DPI, " << testing::PrintToString(s.caption));
    RECT place;
    GetWindowRect(hwnd, &place);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(s.dpi, s.dpi), reinterpret_cast<LPARAM>(&place));
    form->SetCaption(Ctl::bMaximiere, s.caption);
    HWND button = Child(0);
    const CaptionRoom room = RoomOf(button, FontOf(button));
    EXPECT_TRUE(room.clear);
    // No smaller than it must be: the window's own font, or one a pixel
    // larger would not leave the room.
    const LONG own = RoomOf(Child(1), FontOf(Child(1))).height;
    ASSERT_LT(own, 0);
    if (room.height != own) {
      EXPECT_GT(room.height, own) << "smaller than the window's font";
      LOGFONTW lf{};
      GetObjectW(FontOf(button), sizeof lf, &lf);
      --lf.lfHeight;
      HFONT larger = CreateFontIndirectW(&lf);
      EXPECT_FALSE(RoomOf(button, larger).clear) << "a larger font fits";
      DeleteObject(larger);
    }
  }
}

}  // namespace
}  // namespace wendax
