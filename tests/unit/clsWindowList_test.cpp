#include "browser/clsWindowList.h"

#include <gtest/gtest.h>

#include "sim/SimDesktop.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

class WindowListTest : public ::testing::Test {
 protected:
  SimDesktop desk;
  SimText text;
  clsWindowList cursor{desk, text};
};

TEST_F(WindowListTest, HandleZeroReadsAsNothing) {
  desk.Add(WindowDesc("IEFrame", "Startseite"));
  EXPECT_EQ(L"", cursor.Caption());
  EXPECT_EQ(L"", cursor.Class());
  EXPECT_FALSE(cursor.Visible());
  EXPECT_FALSE(cursor.Minimized());
  EXPECT_EQ(0, cursor.Child());
  EXPECT_EQ(L"", cursor.Module());
  EXPECT_EQ(0.0f, cursor.Left());
  EXPECT_EQ(0.0f, cursor.Top());
  EXPECT_EQ(0.0f, cursor.Width());
  EXPECT_EQ(0.0f, cursor.Height());
  // A new cursor's empty cache belongs to handle 0: nothing is fetched.
  EXPECT_EQ(0, desk.CallCount("GetWindowRect"));
  cursor.NextWindow();
  EXPECT_EQ(0, cursor.hWnd());
}

TEST_F(WindowListTest, ReadsTheWindowItStandsOn) {
  const Hwnd h = desk.Add(WindowDesc("CabinetWClass", "Eigene Dateien").Size(640, 480));
  desk.Window(h).rect = Rect{-10, 20, 630, 500};
  const Hwnd c = desk.AddChild(h, WindowDesc("WorkerA"));
  const Hwnd icon = desk.Add(WindowDesc("IEFrame").Iconic().Hidden());
  cursor.hWnd(h);
  EXPECT_EQ(L"Eigene Dateien", cursor.Caption());
  EXPECT_EQ(L"CabinetWClass", cursor.Class());
  EXPECT_TRUE(cursor.Visible());
  EXPECT_FALSE(cursor.Minimized());
  EXPECT_EQ(c, cursor.Child());
  EXPECT_EQ(-10.0f, cursor.Left());
  EXPECT_EQ(20.0f, cursor.Top());
  EXPECT_EQ(640.0f, cursor.Width());
  EXPECT_EQ(480.0f, cursor.Height());
  cursor.hWnd(icon);
  EXPECT_TRUE(cursor.Minimized());
  EXPECT_FALSE(cursor.Visible());
  EXPECT_EQ(0, cursor.Child());
}

TEST_F(WindowListTest, TextsAreCutTo253Characters) {
  const std::string longText(300, 'x');
  const Hwnd h = desk.Add(WindowDesc(longText, longText));
  cursor.hWnd(h);
  EXPECT_EQ(std::wstring(253, L'x'), cursor.Caption());
  EXPECT_EQ(std::wstring(253, L'x'), cursor.Class());
  EXPECT_EQ(1, desk.CallCount("GetWindowTextA", h, 254));
  EXPECT_EQ(1, desk.CallCount("GetClassNameA", h, 254));
}

// The text is as long as the count the call returned, not as long as the
// buffer up to its first NUL.
TEST_F(WindowListTest, TextLengthIsTheReturnedCount) {
  const Hwnd h = desk.Add(WindowDesc("IEFrame", std::string("ab\0cd", 5)));
  cursor.hWnd(h);
  EXPECT_EQ(std::wstring(L"ab\0cd", 5), cursor.Caption());
}

TEST_F(WindowListTest, CaptionConvertsFromTheAnsiCodePage) {
  const Hwnd h = desk.Add(WindowDesc("IEFrame",
                                     "Gr\xFC\xDF"
                                     "e \x80"));
  cursor.hWnd(h);
  EXPECT_EQ(L"Gr\u00FC\u00DFe \u20AC", cursor.Caption());
}

TEST_F(WindowListTest, RectangleIsCachedByHandle) {
  const Hwnd a = desk.Add(WindowDesc("A").Size(800, 600));
  const Hwnd b = desk.Add(WindowDesc("B").Size(300, 200));
  auto move = [&](Hwnd h, Rect r) { desk.Window(h).rect = r; };

  cursor.hWnd(a);
  EXPECT_EQ(100.0f, cursor.Left());
  move(a, Rect{0, 0, 50, 60});
  EXPECT_EQ(800.0f, cursor.Width()) << "repeated reads on one handle reuse the fetch";
  EXPECT_EQ(600.0f, cursor.Height());

  // Standing on another handle without reading keeps the cache.
  cursor.hWnd(b);
  cursor.hWnd(a);
  EXPECT_EQ(800.0f, cursor.Width());

  // A read on another handle in between makes the next read fetch anew.
  cursor.hWnd(b);
  EXPECT_EQ(300.0f, cursor.Width());
  cursor.hWnd(a);
  EXPECT_EQ(50.0f, cursor.Width());
  EXPECT_EQ(3, desk.CallCount("GetWindowRect"));
}

TEST_F(WindowListTest, FailedRectangleFetchKeepsTheOldRectangle) {
  const Hwnd a = desk.Add(WindowDesc("A").Size(800, 600));
  cursor.hWnd(a);
  EXPECT_EQ(800.0f, cursor.Width());
  cursor.hWnd(0x7FFF0000);  // no such window
  EXPECT_EQ(800.0f, cursor.Width());
}

TEST_F(WindowListTest, ModuleOnlyForWindowsOfTheOwnProcess) {
  desk.SetModuleName(0x10000000, "C:\\Tools\\helper.dll");
  const Hwnd own =
      desk.Add(WindowDesc("ThunderForm").Process(SimDesktop::kOwnProcess).Instance(0x10000000));
  const Hwnd other = desk.Add(WindowDesc("IEFrame").Instance(0x10000000));
  cursor.hWnd(own);
  EXPECT_EQ(L"C:\\Tools\\helper.dll", cursor.Module());
  EXPECT_EQ(1, desk.CallCount("GetModuleFileNameA"));
  cursor.hWnd(other);
  EXPECT_EQ(L"", cursor.Module());
  EXPECT_EQ(0, desk.CallCount("GetWindowLongA", other));
  EXPECT_EQ(1, desk.CallCount("GetModuleFileNameA"));
}

// A name longer than the limit fills all 254 bytes and the call returns 254.
TEST_F(WindowListTest, ModuleIsCutToTheLimitOf254) {
  desk.SetModuleName(0x10000000, "C:\\" + std::string(300, 'm'));
  const Hwnd own =
      desk.Add(WindowDesc("ThunderForm").Process(SimDesktop::kOwnProcess).Instance(0x10000000));
  cursor.hWnd(own);
  EXPECT_EQ(L"C:\\" + std::wstring(251, L'm'), cursor.Module());
}

TEST_F(WindowListTest, WalksTopLevelWindowsAndSiblingsInZOrder) {
  const Hwnd a = desk.Add(WindowDesc("A"));
  const Hwnd b = desk.Add(WindowDesc("B"));
  const Hwnd c = desk.Add(WindowDesc("C").OnTop());
  const Hwnd b1 = desk.AddChild(b, WindowDesc("B1"));
  const Hwnd b2 = desk.AddChild(b, WindowDesc("B2"));

  std::vector<Hwnd> seen;
  for (cursor.FirstWindow(); cursor.hWnd() != 0; cursor.NextWindow()) seen.push_back(cursor.hWnd());
  EXPECT_EQ((std::vector<Hwnd>{c, a, b}), seen);

  seen.clear();
  cursor.hWnd(b);
  for (cursor.hWnd(cursor.Child()); cursor.hWnd() != 0; cursor.NextWindow())
    seen.push_back(cursor.hWnd());
  EXPECT_EQ((std::vector<Hwnd>{b1, b2}), seen);
  EXPECT_EQ(SimDesktop::kDesktop, cursor.DesktopWindow());
}

TEST_F(WindowListTest, ShowCommands) {
  const Hwnd h = desk.Add(WindowDesc("IEFrame").Iconic());
  cursor.hWnd(h);
  cursor.ShowMaximized();
  EXPECT_TRUE(desk.Window(h).maximized);
  EXPECT_FALSE(desk.Window(h).minimized);
  cursor.ShowNormal();
  EXPECT_FALSE(desk.Window(h).maximized);
  // Neither waits on the window's thread (the seam has no waiting form).
  EXPECT_EQ(1, desk.CallCount("ShowWindowAsync", h, 3));
  EXPECT_EQ(1, desk.CallCount("ShowWindowAsync", h, 1));
}

}  // namespace
}  // namespace wendax
