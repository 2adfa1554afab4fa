// The main window: its button, its menu options, its layout and texts, and the
// version information of the program file.
#include <algorithm>

#include "e2e_fixture.h"
#include "res/version.h"

namespace e2e {
namespace {

using MainWindow = WendaxTest;

struct Waiting {
  const char* open;  // arguments of the fake browser's open
  bool maximized;    // after one click
  bool minimized;
};

TEST_F(MainWindow, OneClickMaximizesEveryWaitingBrowserWindow) {
  const Waiting cases[] = {
      {"class=IEFrame caption=\"Startseite\"", true, false},
      {"class=CabinetWClass caption=\"Suche - INTERNET explorer\"", true, false},
      {"class=CabinetWClass caption=\"Internet Explorer\"", true, false},
      {"class=CabinetWClass caption=\"C:\\Daten\"", false, false},
      {"class=IEFrame caption=\"Klein\" state=min", false, true},
      {"class=IEFrame caption=\"Versteckt\" state=hidden", true, false},
  };
  std::vector<HWND> windows;
  int x = 20;
  for (const Waiting& c : cases) {
    windows.push_back(Open(std::string(c.open) + " x=" + std::to_string(x) + " y=40 w=500 h=400"));
    x += 30;
  }
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(cases[i].open);
    probe::WindowInfo w = probe::Inspect(windows[i]);
    EXPECT_EQ(w.zoomed, cases[i].maximized) << probe::Describe(w);
    EXPECT_EQ(w.iconic, cases[i].minimized) << probe::Describe(w);
    if (cases[i].maximized) {
      EXPECT_TRUE(w.visible);
    }
  }
}

TEST_F(MainWindow, HandledWindowIsLeftAloneAndMinimizedOneIsTakenOnceRestored) {
  HWND taken = Open("class=IEFrame caption=\"Eins\" x=20 y=40 w=500 h=400");
  HWND minimized = Open("class=IEFrame caption=\"Zwei\" x=60 y=40 w=500 h=400 state=min");
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  ASSERT_TRUE(probe::Zoomed(taken));
  ASSERT_TRUE(IsIconic(minimized));

  // The user restores the first and brings the second back.
  ShowWindow(taken, SW_RESTORE);
  ShowWindow(minimized, SW_RESTORE);
  ASSERT_TRUE(probe::WaitUntil([&] { return !probe::Zoomed(taken) && !IsIconic(minimized); }));
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_FALSE(probe::Zoomed(taken)) << probe::Describe(probe::Inspect(taken));
  EXPECT_TRUE(probe::Zoomed(minimized)) << probe::Describe(probe::Inspect(minimized));
}

TEST_F(MainWindow, PushToBottomTakesOneWindowPerClickAndLeavesItAtTheBottom) {
  std::vector<HWND> windows;
  for (int i = 0; i < 3; ++i)
    windows.push_back(Open("class=IEFrame caption=\"Seite " + std::to_string(i) +
                           "\" x=" + std::to_string(20 + 40 * i) + " y=40 w=500 h=400"));
  HWND other = Open("class=Notepad caption=\"Notizen\" x=300 y=300 w=300 h=200");
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.bottom));
  ASSERT_TRUE(probe::MenuChecked(wendax, kGerman.bottom));

  std::vector<HWND> done;
  for (int click = 1; click <= 4; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    ASSERT_TRUE(probe::Click(probe::Button(wendax)));
    std::vector<HWND> zoomed;
    for (HWND h : windows)
      if (probe::Zoomed(h)) zoomed.push_back(h);
    ASSERT_EQ(zoomed.size(), std::min<size_t>(click, windows.size()));
    for (HWND h : done) EXPECT_NE(std::find(zoomed.begin(), zoomed.end(), h), zoomed.end());
    for (HWND h : zoomed) {
      if (std::find(done.begin(), done.end(), h) != done.end()) continue;
      probe::WindowInfo w = probe::Inspect(h);
      EXPECT_EQ(w.visibleBelow, 0) << "the new one lies at the bottom: " << probe::Describe(w);
      done.push_back(h);
    }
  }
  EXPECT_FALSE(probe::Zoomed(other));
}

TEST_F(MainWindow, OnTopMakesTheWindowTopmostAndClearsItAgain) {
  ASSERT_TRUE(StartWendax());
  ASSERT_FALSE(probe::Inspect(wendax).topmost);
  ASSERT_FALSE(probe::MenuChecked(wendax, kGerman.onTop));
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected ? "first click" : "second click");
    ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.onTop));
    EXPECT_EQ(probe::MenuChecked(wendax, kGerman.onTop), expected);
    EXPECT_EQ(probe::Inspect(wendax).topmost, expected);
  }
}

TEST_F(MainWindow, MaximizesWineInternetExplorer) {
  HWND ie = StartWineIE();
  ASSERT_TRUE(ie);
  ShowWindow(ie, SW_RESTORE);
  ASSERT_TRUE(probe::WaitUntil([&] { return !probe::Zoomed(ie); }));
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(ie) != 0; }))
      << probe::Describe(probe::Inspect(ie));
}

struct Placement {
  const char* name;
  HWND (*find)(HWND);
  long left, top, width, height;  // twips
};

// 0: the display's own DPI; else the DPI the program is started with.
class Layout : public WendaxTest, public testing::WithParamInterface<int> {};

TEST_P(Layout, ControlsSitAtTheirTwipsAtTheDisplaysDpi) {
  SIZE dpi = probe::Dpi();
  if (GetParam()) {
    SetDpi(GetParam());
    dpi = {GetParam(), GetParam()};
  }
  auto x = [&](long twips) { return MulDiv(twips, dpi.cx, 1440); };
  auto y = [&](long twips) { return MulDiv(twips, dpi.cy, 1440); };
  ASSERT_TRUE(StartWendax());
  SIZE client = probe::ClientSize(wendax);
  EXPECT_TRUE(Near(client.cx, x(2055))) << client.cx;
  EXPECT_TRUE(Near(client.cy, y(795))) << client.cy;
  const Placement controls[] = {
      {"bMaximiere", probe::Button, 60, 30, 1935, 375},
      {"oAutomatisch", probe::CheckBox, 120, 480, 1455, 255},
  };
  for (const Placement& c : controls) {
    SCOPED_TRACE(c.name);
    HWND h = c.find(wendax);
    ASSERT_TRUE(h);
    RECT r = probe::ChildRect(h);
    EXPECT_TRUE(Near(r.left, x(c.left))) << r.left;
    EXPECT_TRUE(Near(r.top, y(c.top))) << r.top;
    EXPECT_TRUE(Near(r.right - r.left, x(c.width))) << r.right - r.left;
    EXPECT_TRUE(Near(r.bottom - r.top, y(c.height))) << r.bottom - r.top;
  }
  LONG style = GetWindowLongW(wendax, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Layout, testing::Values(0, 144),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? "Dpi" + std::to_string(info.param) : "DisplayDpi";
                         });

TEST_F(MainWindow, StartsWithItsGermanTextsAndNoCheckMarks) {
  ASSERT_TRUE(StartWendax());
  EXPECT_TRUE(IsWindowVisible(wendax));
  EXPECT_FALSE(IsIconic(wendax));
  EXPECT_EQ(probe::Text(wendax), L"Wendax");
  EXPECT_EQ(probe::Text(probe::Button(wendax)), kGerman.button);
  EXPECT_EQ(probe::Text(probe::CheckBox(wendax)), kGerman.checkBox);
  EXPECT_EQ(probe::CheckValue(probe::CheckBox(wendax)), 0);
  EXPECT_EQ(probe::ToolTipOf(probe::Button(wendax)), kGerman.buttonTip);
  EXPECT_EQ(probe::ToolTipOf(probe::CheckBox(wendax)), kGerman.checkBoxTip);

  struct Expected {
    int depth;
    const wchar_t* text;  // null: the separator
  };
  const Expected menu[] = {
      {0, kMenuTitle}, {1, kGerman.onTop},    {1, kGerman.bottom}, {1, kGerman.killer},
      {1, nullptr},    {1, kGerman.language}, {1, kUpdates},
  };
  std::vector<probe::MenuItem> items = probe::ReadMenu(wendax);
  ASSERT_EQ(items.size(), std::size(menu));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].depth, menu[i].depth);
    EXPECT_EQ(items[i].separator, menu[i].text == nullptr);
    if (menu[i].text) {
      EXPECT_EQ(items[i].text, menu[i].text);
    }
    EXPECT_FALSE(items[i].checked);
  }
}

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT len = 0;
  std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &len) || !value) return L"<missing>";
  return static_cast<const wchar_t*>(value);
}

TEST_F(MainWindow, ProgramFileCarriesItsVersionInformation) {
  const std::wstring exe = WendaxExe();
  DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
  const DWORD parts[] = {WENDAX_VERSION_BINARY};
  const DWORD ms = parts[0] << 16 | parts[1], ls = parts[2] << 16 | parts[3];
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &len));
  ASSERT_GE(len, 4u);
  EXPECT_EQ(translation[0], 0x0407);
  EXPECT_EQ(translation[1], 0x04B0);

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileVersion", L"" WENDAX_VERSION_TEXT},
      {L"ProductVersion", L"" WENDAX_VERSION_TEXT},
      {L"FileDescription", L"IEFrame und CabinetWClass Fenster maximieren"},
      {L"ProductName", L"Wendax"},
      {L"InternalName", L"Wendax"},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(probe::Narrow(s.first));
    EXPECT_EQ(VersionString(info, s.first), s.second);
  }
}

}  // namespace
}  // namespace e2e
