// A change of DPI while Wendax is away, minimized in automatic mode or hidden
// in the background: once back, its window has the size, the controls and the
// place of the new DPI, and the place it stores stays in twips of the screen.
#include <ostream>

#include "e2e_fixture.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace e2e {
namespace {

struct Away {
  const char* name;
  const wchar_t* commandLine;
  bool hidden;
};
void PrintTo(const Away& a, std::ostream* os) { *os << a.name; }

class DpiWhileAway : public WendaxTest, public testing::WithParamInterface<Away> {
 protected:
  // A rectangle inside Wendax's process, where the system puts the one a
  // WM_DPICHANGED suggests; 0 when it could not be made.
  LPARAM RectInWendax(const RECT& rect) {
    HANDLE process = WendaxProcess().handle();
    void* at =
        VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!at || !WriteProcessMemory(process, at, &rect, sizeof rect, nullptr)) return 0;
    return reinterpret_cast<LPARAM>(at);
  }
};

TEST_P(DpiWhileAway, BackItHasTheNewDpisSizeControlsAndPlaceAndStoresTwips) {
  const Away& a = GetParam();
  ASSERT_TRUE(StartWendax(a.commandLine));
  ASSERT_EQ(probe::Inspect(wendax).visible, !a.hidden);
  ASSERT_TRUE(probe::Inspect(wendax).iconic);

  const int dpi = 144;
  const POINT at{300, 240};
  const LPARAM suggested = RectInWendax(RECT{at.x, at.y, at.x + 400, at.y + 200});
  ASSERT_NE(suggested, 0);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(wendax, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggested,
                                  SMTO_NORMAL, 5000, &answer));
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_EQ(w.visible, !a.hidden) << "still away: " << probe::Describe(w);
  EXPECT_TRUE(w.iconic) << probe::Describe(w);

  // Back: the user restores it, or a second start shows the hidden one.
  if (a.hidden)
    ASSERT_TRUE(RunCopyToEnd());
  else
    ShowWindow(wendax, SW_RESTORE);
  ASSERT_TRUE(probe::WaitUntil([&] {
    probe::WindowInfo back = probe::Inspect(wendax);
    return back.visible && !back.iconic;
  }));
  w = probe::Inspect(wendax);
  EXPECT_EQ(w.rect.left, at.x) << probe::Describe(w);
  EXPECT_EQ(w.rect.top, at.y) << probe::Describe(w);
  auto px = [dpi](long twips) { return MulDiv(twips, dpi, 1440); };
  const SIZE client = probe::ClientSize(wendax);
  EXPECT_TRUE(Near(client.cx, px(2055))) << client.cx;
  EXPECT_TRUE(Near(client.cy, px(795))) << client.cy;
  const struct {
    const char* name;
    HWND (*find)(HWND);
    long left, top, width, height;
  } controls[] = {
      {"bMaximiere", probe::Button, 60, 30, 1935, 375},
      {"oAutomatisch", probe::CheckBox, 120, 480, 1455, 255},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    const RECT r = probe::ChildRect(c.find(wendax));
    EXPECT_TRUE(Near(r.left, px(c.left))) << r.left;
    EXPECT_TRUE(Near(r.top, px(c.top))) << r.top;
    EXPECT_TRUE(Near(r.right - r.left, px(c.width))) << r.right - r.left;
    EXPECT_TRUE(Near(r.bottom - r.top, px(c.height))) << r.bottom - r.top;
    EXPECT_LE(r.right, client.cx) << "cut off";
    EXPECT_LE(r.bottom, client.cy) << "cut off";
  }

  // The place is stored in twips of the screen, whose DPI has not changed.
  probe::PostClose(wendax);
  ASSERT_TRUE(WendaxProcess().WaitExit(10000));
  const SIZE screen = probe::Dpi();
  std::wstring left, top;
  ASSERT_TRUE(ReadSetting(L"Left", &left));
  ASSERT_TRUE(ReadSetting(L"Top", &top));
  EXPECT_EQ(left, std::to_wstring(MulDiv(at.x, 1440, screen.cx)));
  EXPECT_EQ(top, std::to_wstring(MulDiv(at.y, 1440, screen.cy)));
}

INSTANTIATE_TEST_SUITE_P(Away, DpiWhileAway,
                         testing::Values(Away{"Minimized", L"auto", false},
                                         Away{"Background", L"ac", true}),
                         [](const testing::TestParamInfo<Away>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
