// The window cursor, the maximize pass and the advert closer against a
// desktop backend: the simulated desktop natively, real windows of another
// process under Wine.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopBackend.h"
#include "HandledListProbe.h"
#include "WineTolerance.h"
#include "app/QuietTicks.h"
#include "browser/clsWendax.h"
#include "browser/clsWindowList.h"

namespace wendax {
namespace {

// The browser title is set directly; the registry is never reached.
class NoRegistry : public RegistryApi {
 public:
  long RegOpenKeyExA(RegKey, const char*, std::uint32_t, std::uint32_t, RegKey*) override {
    return 2;
  }
  long RegCreateKeyExA(RegKey, const char*, std::uint32_t, const char*, std::uint32_t,
                       std::uint32_t, const SecurityAttributes*, RegKey*, std::uint32_t*) override {
    return 5;
  }
  long RegCloseKey(RegKey) override { return 6; }
  long RegQueryValueExA(RegKey, const char*, std::uint32_t*, std::uint32_t*, unsigned char*,
                        std::uint32_t*) override {
    return 2;
  }
  long RegQueryValueA(RegKey, const char*, char*, std::int32_t*) override { return 2; }
  long RegSetValueExA(RegKey, const char*, std::uint32_t, std::uint32_t, const unsigned char*,
                      std::uint32_t) override {
    return 5;
  }
  long RegSetValueA(RegKey, const char*, std::uint32_t, const char*, std::uint32_t) override {
    return 5;
  }
  long RegQueryValueExW(RegKey, const wchar_t*, std::uint32_t*, std::uint32_t*, unsigned char*,
                        std::uint32_t*) override {
    return 2;
  }
};

struct CountingUi : UiServices {
  void Beep() override { ++beeps; }
  void DoEvents() override {}
  void Pause(unsigned ms) override {
    if (backend) backend->Pump(ms);
  }
  int beeps = 0;
  DesktopBackend* backend = nullptr;
};

class DesktopContract : public ::testing::Test {
 protected:
  DesktopContract()
      : backend(MakeDesktopBackend()),
        registry(noRegistry, backend->Text()),
        wendax(backend->Wm(), registry, backend->Text(), ui) {
    wendax.m_IE5Titel = L"Internet Explorer";
    ui.backend = backend.get();
  }

  Hwnd Open(const char* cls, const char* caption, FakeWindow::Show show = FakeWindow::Show::Normal,
            int height = 480) {
    FakeWindow w;
    w.cls = cls;
    w.caption = caption;
    w.height = height;
    w.show = show;
    const Hwnd h = backend->Open(w);
    EXPECT_NE(0, h) << cls;
    return h;
  }

  /// Top-level windows, top first, as a cursor walks them.
  std::vector<Hwnd> Walk() {
    std::vector<Hwnd> seen;
    clsWindowList cursor(backend->Wm(), backend->Text());
    for (cursor.FirstWindow(); cursor.hWnd() != 0 && seen.size() < 100000; cursor.NextWindow())
      seen.push_back(cursor.hWnd());
    return seen;
  }

  int Place(const std::vector<Hwnd>& order, Hwnd h) {
    return static_cast<int>(std::find(order.begin(), order.end(), h) - order.begin());
  }

  bool AtBottom(Hwnd h) { return backend->Wm().GetWindow(h, win::kGwHwndNext) == 0; }

  /// Whether the window just pushed ends up at the bottom once its thread
  /// has carried out the push.
  bool SettlesAtBottom(Hwnd h) {
    bool seenAtBottom = false;
    for (int i = 0; i < 100; ++i) {
      seenAtBottom = seenAtBottom || AtBottom(h);
      if (i >= 10 && seenAtBottom) break;
      backend->Pump(2);
    }
    if (!backend->WaitUntilAnswering(h)) return false;
    // Raised again only once it was seen at the bottom: a push that never
    // happened still fails.
    return tolerate::HeldOrRaced(AtBottom(h), seenAtBottom, tolerate::kRaisedAfterBottom,
                                 "window " + std::to_string(h) + " left the bottom it reached");
  }

  std::unique_ptr<DesktopBackend> backend;
  NoRegistry noRegistry;
  basRegistry registry;
  CountingUi ui;
  clsWendax wendax;
};

TEST_F(DesktopContract, CursorReadsAWindowOfAnotherProcess) {
  const Hwnd h = Open("IEFrame", "Kontrakt - Internet Explorer");
  const Hwnd worker = backend->OpenChild(h, "WorkerA", true);
  const Hwnd icon = Open("CabinetWClass", "C:\\", FakeWindow::Show::Minimized);
  const Hwnd hidden = Open("CabinetWClass", "versteckt", FakeWindow::Show::Hidden);

  clsWindowList cursor(backend->Wm(), backend->Text());
  cursor.hWnd(h);
  EXPECT_EQ(L"IEFrame", cursor.Class());
  EXPECT_EQ(L"Kontrakt - Internet Explorer", cursor.Caption());
  EXPECT_EQ(640.0f, cursor.Width());
  EXPECT_EQ(480.0f, cursor.Height());
  EXPECT_FALSE(cursor.Minimized());
  EXPECT_TRUE(cursor.Visible());
  EXPECT_EQ(worker, cursor.Child());
  EXPECT_EQ(L"", cursor.Module());

  cursor.hWnd(worker);
  EXPECT_EQ(L"WorkerA", cursor.Class());
  cursor.NextWindow();
  EXPECT_EQ(0, cursor.hWnd());

  cursor.hWnd(icon);
  EXPECT_TRUE(cursor.Minimized());
  cursor.hWnd(hidden);
  EXPECT_FALSE(cursor.Visible());
  EXPECT_FALSE(cursor.Minimized());

  const std::vector<Hwnd> walk = Walk();
  for (Hwnd w : {h, icon, hidden}) EXPECT_LT(Place(walk, w), static_cast<int>(walk.size()));
  EXPECT_EQ(static_cast<int>(walk.size()), Place(walk, worker)) << "children are not top-level";
}

// What a look reads of a top-level window in one question, its style: shown,
// minimized, or neither; none for a window that is gone.
TEST_F(DesktopContract, AWindowsStyleTellsShownAndMinimized) {
  const Hwnd shown = Open("IEFrame", "sichtbar");
  const Hwnd icon = Open("IEFrame", "klein", FakeWindow::Show::Minimized);
  const Hwnd hidden = Open("IEFrame", "versteckt", FakeWindow::Show::Hidden);
  const Hwnd gone = Open("IEFrame", "weg");
  ASSERT_TRUE(backend->Close(gone));
  ASSERT_TRUE(backend->WaitUntilGone(gone));
  const auto style = [&](Hwnd h) {
    return static_cast<std::uint32_t>(backend->Wm().GetWindowLongA(h, win::kGwlStyle));
  };
  const struct {
    Hwnd h;
    bool visible, minimized;
  } cases[] = {{shown, true, false}, {icon, true, true}, {hidden, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ((style(c.h) & win::kWsVisible) != 0, c.visible);
    EXPECT_EQ((style(c.h) & win::kWsMinimize) != 0, c.minimized);
    EXPECT_EQ(backend->Wm().IsWindowVisible(c.h), c.visible);
    EXPECT_EQ(backend->Wm().IsIconic(c.h), c.minimized);
    EXPECT_NE(style(c.h), 0u) << "a top-level window always has a style";
  }
  EXPECT_EQ(style(gone), 0u);
}

TEST_F(DesktopContract, ModuleOfAnOwnWindowIsTheOwnProgram) {
  const Hwnd own = backend->OpenOwn();
  ASSERT_NE(0, own);
  clsWindowList cursor(backend->Wm(), backend->Text());
  cursor.hWnd(own);
  EXPECT_EQ(backend->Text().FromAnsi(backend->OwnModule()), cursor.Module());
}

TEST_F(DesktopContract, OwnProgramInUnicode) {
  wchar_t name[260] = {};
  const std::uint32_t n = backend->Wm().GetModuleFileNameW(0, name, 260);
  EXPECT_EQ(std::wstring(name, n), backend->Text().FromAnsi(backend->OwnModule()));
}

// UTF-16 units, as the platform counts them, whatever the width of wchar_t.
std::uint32_t Units(const std::wstring& text) {
  std::uint32_t units = 0;
  for (const std::uint32_t c : text) units += c > 0xFFFF ? 2 : 1;
  return units;
}

// A profile or folder named outside the code page: the Unicode calls name and
// find its files; the ANSI form of their names, question marks, finds none.
TEST_F(DesktopContract, ModuleAndFileNamesOutsideTheCodePage) {
  WindowManager& wm = backend->Wm();
  const TextApi& text = backend->Text();
  struct Case {
    const wchar_t* folder;
    bool inCodePage;
  } const cases[] = {
      {L"J\u00FCrgen", true},
      {L"\u042E\u0440\u0438\u0439", false},
      {L"Noten \U0001D11E", false},
  };
  for (const Case& c : cases) {
    const std::wstring folder = backend->MakeFolder(c.folder);
    SCOPED_TRACE(text.ToAnsi(folder));
    ASSERT_FALSE(folder.empty());
    const std::wstring path = folder + L"\\pfad.dll";
    const std::intptr_t module = backend->LoadModule(path);
    ASSERT_NE(module, 0);

    wchar_t name[260] = {};
    const std::uint32_t units = Units(path);
    EXPECT_EQ(wm.GetModuleFileNameW(module, name, 260), path.size());
    EXPECT_EQ(std::wstring(name), path);
    EXPECT_EQ(wm.GetModuleFileNameW(module, name, units + 1), path.size()) << "fits with its NUL";
    EXPECT_EQ(wm.GetModuleFileNameW(module, name, units), units) << "cut: the size";
    char ansi[260] = {};
    const std::uint32_t bytes = wm.GetModuleFileNameA(module, ansi, sizeof ansi);
    EXPECT_EQ(text.FromAnsi(std::string(ansi, bytes)) == path, c.inCodePage);
    EXPECT_EQ(wm.GetModuleFileNameA(module, ansi, bytes), bytes) << "cut: the size";

    const std::uint32_t folderAttributes = wm.GetFileAttributesW(folder.c_str());
    EXPECT_NE(folderAttributes, win::kInvalidFileAttributes);
    EXPECT_TRUE(folderAttributes & win::kFileAttributeDirectory);
    const std::uint32_t fileAttributes = wm.GetFileAttributesW(path.c_str());
    EXPECT_NE(fileAttributes, win::kInvalidFileAttributes);
    EXPECT_FALSE(fileAttributes & win::kFileAttributeDirectory);
    EXPECT_NE(wm.GetFileAttributesW(text.ToLower(path).c_str()), win::kInvalidFileAttributes)
        << "without regard to letter case";
    EXPECT_EQ(wm.GetFileAttributesW((folder + L"\\none.exe").c_str()), win::kInvalidFileAttributes);
    const std::wstring throughAnsi = text.FromAnsi(text.ToAnsi(path));
    EXPECT_EQ(wm.GetFileAttributesW(throughAnsi.c_str()) != win::kInvalidFileAttributes,
              c.inCodePage);
  }
}

TEST_F(DesktopContract, MaximizeTakesBrowserWindowsOnce) {
  const Hwnd ie = Open("IEFrame", "");
  const Hwnd cabinet = Open("CabinetWClass", "Start - Microsoft Internet Explorer");
  const Hwnd folder = Open("CabinetWClass", "C:\\Daten");
  const Hwnd other = Open("FakeOther", "Internet Explorer");
  const Hwnd icon = Open("IEFrame", "klein", FakeWindow::Show::Minimized);

  wendax.Maximize(false);
  EXPECT_TRUE(backend->IsMaximized(ie));
  EXPECT_TRUE(backend->IsMaximized(cabinet));
  EXPECT_FALSE(backend->IsMaximized(folder));
  EXPECT_FALSE(backend->IsMaximized(other));
  EXPECT_FALSE(backend->IsMaximized(icon));
  EXPECT_TRUE(backend->Wm().IsIconic(icon));

  backend->Restore(ie);
  backend->Restore(cabinet);
  wendax.Maximize(false);
  wendax.Maximize(true);
  EXPECT_FALSE(backend->IsMaximized(ie));
  EXPECT_FALSE(backend->IsMaximized(cabinet));
}

// What tells a program's placing of its window from the user's: whether the
// window is maximized now, and whether the user acted since a moment. A
// window's change is no act of the user (Wine counts it as input).
TEST_F(DesktopContract, ZoomedStateAndTheUsersActs) {
  WindowManager& wm = backend->Wm();
  UserActs& acts = backend->Acts();
  const Hwnd h = Open("IEFrame", "Seite");
  ASSERT_TRUE(acts.Start());
  const std::uint32_t before = wm.GetTickCount();
  EXPECT_FALSE(wm.IsZoomed(h));
  wendax.Maximize(false);
  ASSERT_TRUE(backend->IsMaximized(h));
  EXPECT_TRUE(wm.IsZoomed(h));
  backend->Restore(h);
  EXPECT_FALSE(wm.IsZoomed(h));
  EXPECT_FALSE(wm.IsZoomed(0));
  EXPECT_FALSE(acts.ActedSince(before)) << "a window's change is no act of the user";

  backend->UserInput(DesktopBackend::UserAct::Key);
  bool heard = false;
  for (int i = 0; i < 100 && !(heard = acts.ActedSince(before)); ++i) backend->Pump(20);
  EXPECT_TRUE(heard);
  acts.Stop();
  EXPECT_TRUE(acts.ActedSince(wm.GetTickCount())) << "not hearing, nothing tells";
}

// The user's acts are heard while another program's window is in front, and
// only while hearing: a key, a mouse button, the wheel; a move of the
// pointer is none.
TEST_F(DesktopContract, TheUsersActsAreHeardWhileAnotherProgramIsInFront) {
  using Act = DesktopBackend::UserAct;
  const struct {
    const char* name;
    Act act;
    bool heard;
  } cases[] = {{"key", Act::Key, true},
               {"mouse button", Act::MouseButton, true},
               {"wheel", Act::Wheel, true},
               {"pointer move", Act::PointerMove, false}};
  UserActs& acts = backend->Acts();
  const Hwnd front = Open("FakeBrowser", "vorn");
  ASSERT_TRUE(backend->BringToFront(front));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(acts.Start());
    const std::uint32_t before = backend->Now();
    EXPECT_FALSE(acts.ActedSince(before));
    backend->UserInput(c.act);
    // Heard with this thread's messages left waiting.
    bool heard = acts.ActedSince(before);
    for (int i = 0; c.heard && i < 100 && !heard; ++i) {
      backend->Wait(20);
      heard = acts.ActedSince(before);
    }
    EXPECT_EQ(c.heard, heard);
    acts.Stop();
    backend->UserInput(Act::Key);  // not heard, and not kept for the next start
  }
  ASSERT_TRUE(acts.Start());
  EXPECT_FALSE(acts.ActedSince(0)) << "what came before the start";
  acts.Stop();
}

// Each pass ends below the window it pushed to the bottom.
TEST_F(DesktopContract, PushToBottomTakesOneWindowPerPass) {
  const Hwnd a = Open("IEFrame", "a");
  Open("FakeOther", "dazwischen");
  const Hwnd b = Open("IEFrame", "b");
  const std::vector<Hwnd> before = Walk();
  const Hwnd upper = Place(before, a) < Place(before, b) ? a : b;
  const Hwnd lower = upper == a ? b : a;

  wendax.Maximize(true);
  EXPECT_TRUE(SettlesAtBottom(upper));
  EXPECT_TRUE(backend->IsMaximized(upper));
  EXPECT_FALSE(backend->IsMaximized(lower));

  wendax.Maximize(true);
  EXPECT_TRUE(SettlesAtBottom(lower));
  EXPECT_TRUE(backend->IsMaximized(lower));
  EXPECT_TRUE(backend->IsMaximized(upper));
}

// The pass asks without waiting on the window's thread; the window is
// maximized once that thread runs again, and only then.
TEST_F(DesktopContract, HungWindowIsMaximizedOnceItRunsAgain) {
  const Hwnd h = Open("IEFrame", "haengt");
  backend->Hang(h);
  wendax.Maximize(false);
  EXPECT_FALSE(backend->IsMaximized(h));
  EXPECT_EQ(1, HandledListProbe::Count(wendax));

  ASSERT_TRUE(backend->WaitUntilAnswering(h));
  EXPECT_TRUE(backend->IsMaximized(h));
  backend->Restore(h);
  wendax.Maximize(false);
  ASSERT_TRUE(backend->WaitUntilAnswering(h));
  EXPECT_FALSE(backend->IsMaximized(h));
}

// The platform tells of new windows: once a pass has nothing left to do, a
// new window of another program ends the quiet only when it is a browser's.
TEST_F(DesktopContract, OnlyANewBrowserWindowGivesThePassWorkAgain) {
  QuietTicks plan(backend->Watch(), backend->Wm(), backend->Text(), wendax);
  // Each tick as the form makes it: the watch's notes taken once, the plan,
  // the walk, what it met.
  const auto tick = [&] {
    std::vector<Hwnd> noted;
    const bool complete = backend->Watch().Take(&noted);
    return plan.Plan(noted, complete);
  };
  const auto walk = [&] {
    CycleReport report;
    wendax.Maximize(false, tick().cycle, &report);
    plan.Learn(report);
  };
  const auto hasWork = [&] { return tick().walk; };
  const Hwnd first = Open("IEFrame", "schon da");
  const Hwnd folded = Open("IEFrame", "zu", FakeWindow::Show::Minimized);
  walk();
  walk();  // windows made before the watch began get a second walk
  auto quiet = [&] {
    for (int i = 0; i < 50; ++i) {
      if (!hasWork()) return true;
      backend->Pump(20);
    }
    return false;
  };
  ASSERT_TRUE(quiet());
  ASSERT_TRUE(backend->IsMaximized(first));

  // The reports come in order: once a later browser window that gives no
  // work (minimized) is noted, the other program's window was heard before it.
  Open("FakeOther", "kein Browser");
  const Hwnd witness = Open("IEFrame", "Zeuge", FakeWindow::Show::Minimized);
  bool walks = false, seen = false;
  for (int i = 0; i < 250 && !seen; ++i) {
    std::vector<Hwnd> noted;
    const bool complete = backend->Watch().Take(&noted);
    seen = std::find(noted.begin(), noted.end(), witness) != noted.end();
    walks = plan.Plan(noted, complete).walk || walks;
    if (!seen) backend->Pump(20);
  }
  ASSERT_TRUE(seen);
  EXPECT_FALSE(walks);

  const Hwnd late = Open("IEFrame", "neu");
  bool work = false;
  for (int i = 0; i < 250 && !(work = hasWork()); ++i) backend->Pump(20);
  EXPECT_TRUE(work);
  walk();
  EXPECT_TRUE(backend->IsMaximized(late));
  EXPECT_TRUE(quiet());

  // A minimized one is watched: the user's restore gives work without a walk.
  backend->Restore(folded);
  EXPECT_TRUE(hasWork());
  walk();
  EXPECT_TRUE(backend->IsMaximized(folded));
}

TEST_F(DesktopContract, KillerClosesAnAdvertAndLeavesABrowser) {
  const Hwnd seed = Open("IEFrame", "Startseite");
  wendax.Maximize(false);  // the closer waits for a first recorded window
  const Hwnd advert = Open("IEFrame", "Angebot");
  const Hwnd page = Open("IEFrame", "Seite");
  ASSERT_NE(0, backend->OpenChild(page, "WorkerA", true));

  wendax.Killer();
  EXPECT_TRUE(backend->WaitUntilGone(advert));
  EXPECT_TRUE(backend->GotClose(advert));
  EXPECT_FALSE(backend->GotClose(page));
  EXPECT_FALSE(backend->GotClose(seed));
  EXPECT_EQ(1, ui.beeps);
}

TEST_F(DesktopContract, PlatformBrowserIsMaximizedOnce) {
  const Hwnd frame = backend->StartBrowser();
  if (frame == 0) GTEST_SKIP() << "this backend has no browser of its own";
  clsWindowList cursor(backend->Wm(), backend->Text());
  cursor.hWnd(frame);
  EXPECT_EQ(L"IEFrame", cursor.Class());

  wendax.Maximize(false);
  EXPECT_TRUE(backend->IsMaximized(frame));
  backend->Restore(frame);
  wendax.Maximize(false);
  EXPECT_FALSE(backend->IsMaximized(frame));
}

}  // namespace
}  // namespace wendax
