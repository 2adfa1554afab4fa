// The advert closer: which new browser windows are asked to close, and how
// the walk goes on around the events it lets run.
#include <gtest/gtest.h>

#include <functional>

#include "browser/clsWendax.h"
#include "BrowserWorld.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

class KillerTest : public ::testing::Test, public BrowserWorld<> {
 protected:
  KillerTest() {
    // Killer works only once a pass has recorded something.
    seed = desk.Add(WindowDesc("IEFrame", "Startseite"));
    wendax.Maximize(false);
  }

  /// A browser window as the browser makes it: its content pane is a visible
  /// "WorkerA" child.
  Hwnd Browser(const std::string& caption = "Seite", int height = 600) {
    const Hwnd h = desk.Add(WindowDesc("IEFrame", caption).Size(800, height));
    desk.AddChild(h, WindowDesc("WorkerA"));
    return h;
  }

  int Closes(Hwnd h) { return desk.CallCount("PostMessageA", h, win::kWmClose); }

  Hwnd seed = 0;
};

enum Kids {
  kNone,
  kHiddenWorker,
  kWorkerFirst,
  kWorkerMiddle,
  kWorkerLast,
  kWorkerGrandchild,
  kLowerCaseWorker,
  kWorkerW,
  kHiddenWorkerW,
  kMixedCaseWorkerW,
  kWorkerWGrandchild,
  kOtherPane
};

struct AdvertCase {
  const char* name;
  int height;
  const char* caption;
  Kids kids;
  bool visible;
  bool advert;
};

TEST_F(KillerTest, AdvertRule) {
  const AdvertCase cases[] = {
      {"199 px", 199, "Seite", kWorkerFirst, true, true},
      {"200 px", 200, "Seite", kWorkerFirst, true, false},
      {"werbung", 600, "werbung", kWorkerFirst, true, true},
      {"WERBUNG inside", 600, "Tolle WERBUNG hier", kWorkerFirst, true, true},
      {"WeRbUnG at the end", 600, "Seite - WeRbUnG", kWorkerFirst, true, true},
      {"opodo", 600, "opodo", kWorkerFirst, true, true},
      {"OpOdO inside", 600, "Reisen mit OpOdO.de", kWorkerFirst, true, true},
      {"word cut apart", 600, "werb ung opo do", kWorkerFirst, true, false},
      {"no children", 600, "Seite", kNone, true, true},
      {"hidden WorkerA", 600, "Seite", kHiddenWorker, true, true},
      {"WorkerA first", 600, "Seite", kWorkerFirst, true, false},
      {"WorkerA among others", 600, "Seite", kWorkerMiddle, true, false},
      {"WorkerA last", 600, "Seite", kWorkerLast, true, false},
      {"workera in small letters", 600, "Seite", kLowerCaseWorker, true, false},
      {"WorkerA grandchild only", 600, "Seite", kWorkerGrandchild, true, true},
      {"WorkerW among others", 600, "Seite", kWorkerW, true, false},
      {"hidden WorkerW", 600, "Seite", kHiddenWorkerW, true, true},
      {"wORKERw in mixed letters", 600, "Seite", kMixedCaseWorkerW, true, false},
      {"WorkerW grandchild only", 600, "Seite", kWorkerWGrandchild, true, true},
      {"WorkerB, WorkerAW and Worker", 600, "Seite", kOtherPane, true, true},
      {"low with WorkerW", 150, "Seite", kWorkerW, true, true},
      {"advert word with WorkerW", 600, "opodo", kWorkerW, true, true},
      {"hidden, no children", 600, "Seite", kNone, false, false},
      {"hidden but low", 150, "Seite", kWorkerFirst, false, true},
      {"hidden with advert word", 600, "Werbung", kNone, false, true},
  };
  for (const AdvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowDesc desc("IEFrame", c.caption);
    desc.Size(800, c.height);
    if (!c.visible) desc.Hidden();
    const Hwnd h = desk.Add(desc);
    auto child = [&](Hwnd parent, const char* cls, bool shown = true) {
      WindowDesc s(cls);
      if (!shown) s.Hidden();
      return desk.AddChild(parent, s);
    };
    switch (c.kids) {
      case kNone:
        break;
      case kHiddenWorker:
        child(h, "WorkerA", false);
        break;
      case kWorkerFirst:
        child(h, "WorkerA");
        child(h, "ReBarWindow32");
        break;
      case kWorkerMiddle:
        child(h, "ReBarWindow32");
        child(h, "WorkerA", false);
        child(h, "WorkerA");
        child(h, "msctls_statusbar32");
        break;
      case kWorkerLast:
        child(h, "ReBarWindow32");
        child(h, "WorkerA");
        break;
      case kWorkerGrandchild:
        child(child(h, "Shell DocObject View"), "WorkerA");
        break;
      case kLowerCaseWorker:
        child(h, "workera");
        break;
      case kWorkerW:
        child(h, "ReBarWindow32");
        child(h, "WorkerW");
        child(h, "msctls_statusbar32");
        break;
      case kHiddenWorkerW:
        child(h, "WorkerW", false);
        break;
      case kMixedCaseWorkerW:
        child(h, "wORKERw");
        break;
      case kWorkerWGrandchild:
        child(child(h, "Shell DocObject View"), "WorkerW");
        break;
      case kOtherPane:
        child(h, "WorkerB");
        child(h, "WorkerAW");
        child(h, "Worker");
        break;
    }
    const int beeps = ui.beeps;
    wendax.Killer();
    EXPECT_EQ(c.advert ? 1 : 0, Closes(h));
    EXPECT_EQ(c.advert ? 1 : 0, ui.beeps - beeps);
    desk.Destroy(h);
  }
  EXPECT_EQ(0, Closes(seed));
}

TEST_F(KillerTest, JudgesOnlyNewBrowserWindowsThatAreNotMinimized) {
  desk.Window(seed).rect = Rect{0, 0, 100, 100};  // handled: never judged, however low
  const Hwnd icon = desk.Add(WindowDesc("IEFrame").Size(800, 100).Iconic());
  const Hwnd folder = desk.Add(WindowDesc("CabinetWClass", "C:\\").Size(800, 100));
  const Hwnd cabinet = desk.Add(WindowDesc("CabinetWClass", "Werbung - Internet Explorer"));
  wendax.Killer();
  EXPECT_EQ(0, Closes(seed));
  EXPECT_EQ(0, Closes(icon));
  EXPECT_EQ(0, Closes(folder));
  EXPECT_EQ(1, Closes(cabinet));

  // Restored, the window is judged in the next cycle.
  desk.Window(icon).minimized = false;
  wendax.Killer();
  EXPECT_EQ(1, Closes(icon));
}

TEST_F(KillerTest, EmptyHandledListJudgesNothing) {
  SimDesktop fresh;
  clsWendax newcomer{fresh, registry, text, ui};
  newcomer.m_IE5Titel = L"Internet Explorer";
  fresh.Add(WindowDesc("IEFrame", "Werbung").Size(800, 50));
  newcomer.Killer();
  EXPECT_TRUE(fresh.Calls().empty());
  EXPECT_EQ(0, ui.beeps);
}

// A test that holds leaves the later ones unread; the last one reads both
// Visible and Child, and Visible only of worker panes.
TEST_F(KillerTest, ReadsOnlyWhatTheRuleNeeds) {
  const Hwnd low = desk.Add(WindowDesc("IEFrame", "Seite").Size(800, 100));
  const Hwnd word = desk.Add(WindowDesc("IEFrame", "Werbung"));
  const Hwnd hidden = desk.Add(WindowDesc("IEFrame", "Seite").Hidden());
  const Hwnd open = desk.Add(WindowDesc("IEFrame", "Seite"));
  const Hwnd bar = desk.AddChild(open, WindowDesc("ReBarWindow32"));
  const Hwnd worker = desk.AddChild(open, WindowDesc("WorkerA"));
  const Hwnd unicode = desk.Add(WindowDesc("IEFrame", "Seite"));
  const Hwnd other = desk.AddChild(unicode, WindowDesc("WorkerB"));
  const Hwnd pane = desk.AddChild(unicode, WindowDesc("WorkerW"));
  desk.ClearCalls();
  wendax.Killer();

  EXPECT_EQ(0, desk.CallCount("GetWindow", low, win::kGwChild));
  EXPECT_EQ(0, desk.CallCount("IsWindowVisible", low));
  EXPECT_EQ(0, desk.CallCount("GetWindow", word, win::kGwChild));
  EXPECT_EQ(1, desk.CallCount("IsWindowVisible", hidden));
  EXPECT_EQ(1, desk.CallCount("GetWindow", hidden, win::kGwChild));
  EXPECT_EQ(0, desk.CallCount("IsWindowVisible", bar));
  EXPECT_EQ(1, desk.CallCount("IsWindowVisible", worker));
  EXPECT_EQ(0, Closes(open));
  EXPECT_EQ(0, desk.CallCount("IsWindowVisible", other));
  EXPECT_EQ(1, desk.CallCount("IsWindowVisible", pane));
  EXPECT_EQ(0, Closes(unicode));
}

TEST_F(KillerTest, EachCloseBeepsAndLetsEventsRun) {
  const Hwnd a = desk.Add(WindowDesc("IEFrame", "Werbung"));
  Browser();
  const Hwnd b = desk.Add(WindowDesc("IEFrame", "opodo"));
  const Hwnd c = Browser("Seite", 120);
  std::vector<std::string> seen;
  ui.onEvents = [&] {
    // The close request and the beep come before the events.
    seen.push_back(std::to_string(desk.CallCount("PostMessageA")) + "/" + std::to_string(ui.beeps));
  };
  wendax.Killer();
  EXPECT_EQ((std::vector<std::string>{"1/1", "2/2", "3/3"}), seen);
  for (Hwnd h : {a, b, c}) EXPECT_EQ(1, Closes(h));
  EXPECT_EQ(1, HandledListProbe::Count(wendax)) << "Killer records nothing";
}

// A click on the button during the events runs a whole pass; the outer walk
// sees what it recorded and judges those windows no more.
TEST_F(KillerTest, NestedPassDuringEvents) {
  const Hwnd first = desk.Add(WindowDesc("IEFrame", "Werbung"));
  std::vector<Hwnd> pages;
  for (int i = 0; i < 15; ++i) pages.push_back(Browser());  // enough to grow the list
  const Hwnd last = desk.Add(WindowDesc("IEFrame", "Werbung"));
  ui.onEvents = [&] { wendax.Maximize(false); };
  wendax.Killer();
  EXPECT_EQ(1, Closes(first));
  EXPECT_EQ(0, Closes(last));
  EXPECT_EQ(1, ui.beeps);
  EXPECT_EQ(18, HandledListProbe::Count(wendax));
  EXPECT_EQ(41, HandledListProbe::Capacity(wendax));
}

// The walk goes on from the window just asked to close; if it is gone by
// then, the walk ends and the rest waits for the next cycle.
// A window gone at once ends the walk below it early; had the walk stopped
// there, the cycle's pass would maximize the adverts below it unjudged.
TEST_F(KillerTest, AWindowGoneAtOnceDoesNotSaveTheAdvertsBelowIt) {
  desk.SetDeliverAtOnce(true);
  const Hwnd page = Browser("Seite");
  const Hwnd a = desk.Add(WindowDesc("IEFrame", "Werbung"));
  const Hwnd b = desk.Add(WindowDesc("IEFrame", "Werbung").RefusesClose());
  const Hwnd c = desk.Add(WindowDesc("IEFrame", "Werbung"));
  wendax.Killer();
  EXPECT_FALSE(desk.Exists(a));
  EXPECT_FALSE(desk.Exists(c));
  EXPECT_EQ(1, Closes(b)) << "asked once, though the walk passed it twice";
  EXPECT_EQ(3, ui.beeps);
  wendax.Maximize(false);
  EXPECT_TRUE(desk.Window(page).maximized);
  EXPECT_TRUE(desk.Window(b).maximized);  // it stayed: the pass records it
}

TEST_F(KillerTest, AWindowVanishingUnderTheWalkDoesNotSaveTheAdvertsBelowIt) {
  Browser("Seite");
  const Hwnd other = desk.Add(WindowDesc("Notepad"));
  const Hwnd advert = desk.Add(WindowDesc("IEFrame", "Werbung"));
  desk.OnCall([&](const SimCall& call) {
    if (call.name == "GetWindow" && call.hwnd == other && call.a == win::kGwHwndNext)
      desk.Destroy(other);
  });
  wendax.Killer();
  EXPECT_FALSE(desk.Exists(other));
  EXPECT_EQ(1, Closes(advert));
}

// A window that refuses to close is maximized and recorded by the same
// cycle's pass, and never judged again.
TEST_F(KillerTest, WindowThatStaysIsRecordedByTheCyclesPass) {
  const Hwnd stubborn = desk.Add(WindowDesc("IEFrame", "Werbung").RefusesClose());
  wendax.Killer();
  desk.DeliverPosted();
  wendax.Maximize(false);
  EXPECT_TRUE(desk.Window(stubborn).maximized);
  wendax.Killer();
  EXPECT_EQ(1, Closes(stubborn));
  EXPECT_EQ(1, ui.beeps);
}

}  // namespace
}  // namespace wendax
