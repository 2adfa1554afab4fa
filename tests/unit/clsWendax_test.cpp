#include "browser/clsWendax.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "BrowserWorld.h"
#include "CircularDesktop.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

class WendaxTest : public ::testing::Test, public BrowserWorld<> {
 protected:
  bool Maximized(Hwnd h) { return desk.Window(h).maximized && !desk.Window(h).minimized; }
  /// The user gives the window back its normal size.
  void Restore(Hwnd h) { desk.Window(h).maximized = desk.Window(h).minimized = false; }
};

struct RuleCase {
  const char* cls;
  const char* caption;
  const wchar_t* title;
  bool browser;
};

TEST_F(WendaxTest, BrowserWindowRule) {
  const RuleCase cases[] = {
      {"IEFrame", "", L"Internet Explorer", true},
      {"ieframe", "Notepad", L"Internet Explorer", true},
      {"IEFRAME", "x", L"", true},
      {"IEFrame ", "Microsoft Internet Explorer", L"Internet Explorer", false},
      {"IEFram", "Microsoft Internet Explorer", L"Internet Explorer", false},
      {"CabinetWClass", "Startseite - Microsoft Internet Explorer", L"Internet Explorer", true},
      {"CABINETWCLASS", "Internet Explorer", L"Internet Explorer", true},
      {"cabinetwclass", "internet EXPLORER ist hier", L"Internet Explorer", true},
      {"CabinetWClass", "Eigene Dateien", L"Internet Explorer", false},
      {"CabinetWClass", "Internet Explore", L"Internet Explorer", false},
      {"CabinetWClass",
       "\xDC"
       "BERALL",
       L"\u00FCberall", true},
      {"CabinetWClass", "Eigene Dateien", L"", false},  // an empty title matches nothing
      {"CabinetWClass", "", L"", false},
      {"ExplorerWClass", "Internet Explorer", L"Internet Explorer", false},
      {"Shell_TrayWnd", "", L"Internet Explorer", false},
      // Another browser's compatibility mode: the page is the old engine's,
      // the top-level window is the other browser's.
      {"Chrome_WidgetWin_1", "Startseite - Internet Explorer-Modus - Microsoft Edge",
       L"Internet Explorer", false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " / " + c.caption);
    SimDesktop d;
    clsWendax w{d, registry, text, ui};
    w.m_IE5Titel = c.title;
    const Hwnd h = d.Add(WindowDesc(c.cls, c.caption));
    w.Maximize(false);
    EXPECT_EQ(c.browser, d.Window(h).maximized);
    EXPECT_EQ(c.browser ? 1 : 0, HandledListProbe::Count(w));
  }
}

// Only the first 253 characters of a caption are searched for the title.
TEST_F(WendaxTest, TitleIsSearchedInTheFirst253Characters) {
  const std::string title = "Internet Explorer";  // 17 characters
  const struct {
    std::size_t before;
    bool found;
  } cases[] = {{0, true}, {236, true}, {237, false}, {260, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    SimDesktop d;
    clsWendax w{d, registry, text, ui};
    w.m_IE5Titel = L"Internet Explorer";
    const Hwnd h = d.Add(WindowDesc("CabinetWClass", std::string(c.before, 'a') + title));
    w.Maximize(false);
    EXPECT_EQ(c.found, d.Window(h).maximized);
  }
}

TEST_F(WendaxTest, ClassAndCaptionAreReadForEveryWindow) {
  const Hwnd ie = desk.Add(WindowDesc("IEFrame"));
  const Hwnd tray = desk.Add(WindowDesc("Shell_TrayWnd"));
  wendax.Maximize(false);
  for (Hwnd h : {ie, tray}) {
    EXPECT_EQ(1, desk.CallCount("GetClassNameA", h));
    EXPECT_EQ(1, desk.CallCount("GetWindowTextA", h));
  }
  // A window that fails the rule is not asked anything else.
  EXPECT_EQ(0, desk.CallCount("IsIconic", tray));
  EXPECT_EQ(0, desk.CallCount("SendMessageTimeoutA", tray));

  // A cycle's walk asks for the last window's class once more, to report
  // that it ended there, not below a window that vanished.
  desk.ClearCalls();
  CycleReport report;
  wendax.Maximize(false, CyclePlan{}, &report);
  EXPECT_EQ(1, desk.CallCount("GetClassNameA", ie));
  EXPECT_EQ(2, desk.CallCount("GetClassNameA", tray));
  EXPECT_TRUE(report.walked);
  EXPECT_TRUE(report.complete);
}

TEST_F(WendaxTest, MaximizesEachBrowserWindowOnce) {
  const Hwnd tray = desk.Add(WindowDesc("Shell_TrayWnd"));
  const Hwnd a = desk.Add(WindowDesc("IEFrame", "a"));
  const Hwnd b = desk.Add(WindowDesc("CabinetWClass", "b - Microsoft Internet Explorer"));
  const Hwnd folder = desk.Add(WindowDesc("CabinetWClass", "C:\\"));
  wendax.Maximize(false);
  EXPECT_TRUE(Maximized(a));
  EXPECT_TRUE(Maximized(b));
  EXPECT_FALSE(desk.Window(folder).maximized);
  EXPECT_FALSE(desk.Window(tray).maximized);
  EXPECT_EQ(2, HandledListProbe::Count(wendax));

  // The user restores them; later passes leave them alone.
  Restore(a);
  Restore(b);
  wendax.Maximize(false);
  wendax.Maximize(true);
  EXPECT_FALSE(desk.Window(a).maximized);
  EXPECT_FALSE(desk.Window(b).maximized);
  EXPECT_EQ(1, desk.CallCount("ShowWindowAsync", a, win::kSwShowMaximized));
  EXPECT_EQ(1, desk.CallCount("ShowWindowAsync", b, win::kSwShowMaximized));
  EXPECT_EQ(0, desk.CallCount("SetWindowPos"));
  EXPECT_EQ(2, HandledListProbe::Count(wendax));
}

TEST_F(WendaxTest, MinimizedWindowIsTakenAfterItIsRestored) {
  const Hwnd h = desk.Add(WindowDesc("IEFrame").Iconic());
  wendax.Maximize(false);
  EXPECT_EQ(0, desk.CallCount("ShowWindowAsync"));
  EXPECT_EQ(0, HandledListProbe::Count(wendax));

  desk.Window(h).minimized = false;
  wendax.Maximize(false);
  EXPECT_TRUE(Maximized(h));
  EXPECT_EQ(1, HandledListProbe::Count(wendax));
}

TEST_F(WendaxTest, HiddenWindowIsShownMaximized) {
  const Hwnd h = desk.Add(WindowDesc("IEFrame").Hidden());
  wendax.Maximize(false);
  EXPECT_TRUE(Maximized(h));
  EXPECT_TRUE(desk.Window(h).visible);
}

// The system gives a closed window's handle to a new one.
TEST_F(WendaxTest, ReusedHandleCountsAsHandled) {
  const Hwnd old = desk.Add(WindowDesc("IEFrame", "alt"));
  wendax.Maximize(false);
  desk.Destroy(old);
  const Hwnd reused = desk.Add(WindowDesc("CabinetWClass", "neu - Internet Explorer").Handle(old));
  ASSERT_EQ(old, reused);
  wendax.Maximize(false);
  EXPECT_FALSE(desk.Window(reused).maximized);
  EXPECT_EQ(1, HandledListProbe::Count(wendax));
}

// The window pushed to the bottom has nothing below it, so the walk ends
// there: one new window per pass. Each browser thread finishes its activation
// late, as on Wine; the windows stay where the pass put them all the same.
TEST_F(WendaxTest, PushToBottomTakesOneWindowPerPass) {
  desk.SetActivationDeferred(true);
  const Hwnd tray = desk.Add(WindowDesc("Shell_TrayWnd"));
  const Hwnd a = desk.Add(WindowDesc("IEFrame", "a"));
  const Hwnd note = desk.Add(WindowDesc("Notepad"));
  const Hwnd b = desk.Add(WindowDesc("IEFrame", "b"));
  const Hwnd c = desk.Add(WindowDesc("IEFrame", "c"));

  wendax.Maximize(true);
  desk.Settle();
  EXPECT_EQ((std::vector<Hwnd>{tray, note, b, c, a}), desk.ZOrder());
  EXPECT_TRUE(Maximized(a));
  EXPECT_FALSE(desk.Window(b).maximized);
  EXPECT_EQ(1, desk.CallCount("SetWindowPos", a, win::kHwndBottom));

  wendax.Maximize(true);
  desk.Settle();
  EXPECT_EQ((std::vector<Hwnd>{tray, note, c, a, b}), desk.ZOrder());
  wendax.Maximize(true);
  desk.Settle();
  EXPECT_EQ((std::vector<Hwnd>{tray, note, a, b, c}), desk.ZOrder());
  for (Hwnd h : {a, b, c}) EXPECT_TRUE(Maximized(h));
  EXPECT_EQ(3, HandledListProbe::Count(wendax));

  wendax.Maximize(true);
  EXPECT_EQ((std::vector<Hwnd>{tray, note, a, b, c}), desk.ZOrder());
  EXPECT_EQ(3, desk.CallCount("SetWindowPos"));
}

TEST_F(WendaxTest, PushToBottomClearsTopmost) {
  const Hwnd a = desk.Add(WindowDesc("IEFrame").OnTop());
  const Hwnd other = desk.Add(WindowDesc("Notepad"));
  wendax.Maximize(true);
  EXPECT_EQ((std::vector<Hwnd>{other, a}), desk.ZOrder());
  EXPECT_FALSE(desk.Window(a).topmost);
}

// ShowWindow on a window whose thread hangs would wait without limit: the
// pass asks without waiting, and the window carries it out once it runs.
TEST_F(WendaxTest, HungWindowIsMaximizedOnceItRunsAgain) {
  const Hwnd hung = desk.Add(WindowDesc("IEFrame", "hung").Hung());
  const Hwnd fine = desk.Add(WindowDesc("IEFrame", "fine"));
  wendax.Maximize(false);
  EXPECT_EQ(0, desk.BlockingCalls());
  EXPECT_EQ(0, desk.CallCount("SendMessageTimeoutA"));
  EXPECT_TRUE(Maximized(fine));
  EXPECT_FALSE(Maximized(hung));
  EXPECT_EQ(2, HandledListProbe::Count(wendax));

  desk.Window(hung).hung = false;
  desk.Settle();
  EXPECT_TRUE(Maximized(hung));
  wendax.Maximize(false);
  EXPECT_EQ(1, desk.CallCount("ShowWindowAsync", hung));
  EXPECT_EQ(2, HandledListProbe::Count(wendax));
}

TEST_F(WendaxTest, HandledListGrowsByTheRule) {
  const struct {
    int adds;
    int capacity;
  } cases[] = {{0, 0}, {1, 30}, {11, 30}, {12, 41}, {22, 41}, {23, 52}, {34, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adds);
    SimDesktop d;
    clsWendax w{d, registry, text, ui};
    std::vector<Hwnd> windows;
    for (int i = 0; i < c.adds; ++i) windows.push_back(d.Add(WindowDesc("IEFrame")));
    w.Maximize(false);
    EXPECT_EQ(c.adds, HandledListProbe::Count(w));
    EXPECT_EQ(c.capacity, HandledListProbe::Capacity(w));
    // Every entry survives the growth.
    for (Hwnd h : windows) d.Window(h).maximized = false;
    w.Maximize(false);
    for (Hwnd h : windows) EXPECT_FALSE(d.Window(h).maximized);
  }
}

TEST_F(WendaxTest, EveryWalkEnds) {
  CircularDesktop circle;
  clsWendax w{circle, registry, text, ui};
  w.m_IE5Titel = L"Internet Explorer";
  const Hwnd a = circle.Add(WindowDesc("IEFrame", "a"));
  const Hwnd b = circle.Add(WindowDesc("IEFrame", "b"));
  circle.AddChild(b, WindowDesc("ReBarWindow32"));
  circle.AddChild(b, WindowDesc("WorkerA").Hidden());
  w.Maximize(false);
  EXPECT_EQ(2, HandledListProbe::Count(w));
  const Hwnd advert = circle.Add(WindowDesc("IEFrame", "neu"));
  circle.AddChild(advert, WindowDesc("ReBarWindow32"));
  circle.AddChild(advert, WindowDesc("WorkerA").Hidden());
  // Its children are walked in a circle too; once judged, a click records it.
  ui.onEvents = [&] { w.Maximize(false); };
  w.Killer();
  EXPECT_EQ(1, ui.beeps);
  EXPECT_EQ(3, HandledListProbe::Count(w));
  EXPECT_TRUE(circle.Window(a).maximized);
}

// The look-up, newest entry first, answers as a search of the list from its
// oldest entry would, also for a handle the system gives again to a new window.
TEST_F(WendaxTest, TheLookUpAnswersAsASearchOfTheList) {
  std::vector<Hwnd> windows;
  for (int i = 0; i < 50; ++i)
    windows.push_back(desk.Add(WindowDesc(i % 3 ? "IEFrame" : "Notepad")));
  wendax.Maximize(false);
  const Hwnd reused = windows[1];
  desk.Destroy(reused);
  desk.Add(WindowDesc("IEFrame", "neu").Handle(reused));
  wendax.Maximize(false);
  EXPECT_FALSE(desk.Window(reused).maximized) << "a handle in the list is left alone";
  const std::vector<Hwnd>& list = HandledListProbe::List(wendax);
  const auto end = list.begin() + HandledListProbe::Count(wendax);
  for (Hwnd h : windows) {
    for (Hwnd probe : {h, h + 1}) {
      SCOPED_TRACE(probe);
      EXPECT_EQ(wendax.IsHandled(probe), std::find(list.begin(), end, probe) != end);
    }
  }
}

TEST_F(WendaxTest, InitReadsTheBrowserTitle) {
  const std::string key = "Software\\Microsoft\\Internet Explorer\\Main";
  const struct {
    bool stored;
    std::string bytes;
    const wchar_t* titel;
  } cases[] = {
      {false, "", L"Internet Explorer"},
      {true, std::string("\0", 1), L"Internet Explorer"},
      {true, std::string("Mein Browser\0", 13), L"Mein Browser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    SimRegistry sim;
    basRegistry bas{sim, text};
    bas.RootKey(win::kHkeyCurrentUser);
    if (c.stored) sim.SetRaw(win::kHkeyLocalMachine, key, "Window Title", win::kRegSz, c.bytes);
    // The same value below the user's hive must not be the one read.
    sim.SetRaw(win::kHkeyCurrentUser, key, "Window Title", win::kRegSz, std::string("HKCU\0", 5));
    clsWendax w{desk, bas, text, ui};
    EXPECT_EQ(L"", w.Titel());
    w.init();
    EXPECT_EQ(c.titel, w.Titel());
    EXPECT_EQ(c.titel, w.m_IE5Titel);
    EXPECT_EQ(win::kHkeyLocalMachine, bas.RootKey());
  }
}

TEST_F(WendaxTest, StoredTitleIsWhatCaptionsAreSearchedFor) {
  reg.SetRaw(win::kHkeyLocalMachine, "Software\\Microsoft\\Internet Explorer\\Main", "Window Title",
             win::kRegSz, std::string("Mein Browser\0", 13));
  wendax.init();
  const Hwnd mine = desk.Add(WindowDesc("CabinetWClass", "Start - MEIN BROWSER"));
  const Hwnd plain = desk.Add(WindowDesc("CabinetWClass", "Start - Internet Explorer"));
  wendax.Maximize(false);
  EXPECT_TRUE(desk.Window(mine).maximized);
  EXPECT_FALSE(desk.Window(plain).maximized);
}

}  // namespace
}  // namespace wendax
