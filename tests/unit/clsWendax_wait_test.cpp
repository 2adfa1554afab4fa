// The maximize pass and windows whose threads hang or answer late: a pass
// never waits on a window it maximizes, waits within one budget when it
// pushes one down, and sees what a pass nested in that wait did.
#include <gtest/gtest.h>

#include "BrowserWorld.h"
#include "browser/clsWendax.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

class PassWaits : public ::testing::Test, public BrowserWorld<> {
 protected:
  PassWaits() { ui.desk = &desk; }

  std::vector<Hwnd> AddBrowsers(int count, bool hung) {
    std::vector<Hwnd> windows;
    for (int i = 0; i < count; ++i) {
      WindowDesc desc("IEFrame", "Seite");
      if (hung) desc.Hung();
      windows.push_back(desk.Add(desc));
    }
    return windows;
  }
  bool Maximized(Hwnd h) { return desk.Window(h).maximized && !desk.Window(h).minimized; }
  /// How long the pass took on the simulated clock: its waits for answers
  /// that did not come, and its pauses.
  std::uint32_t Took(void (clsWendax::*pass)(bool), bool bottom) {
    const std::uint32_t start = desk.GetTickCount();
    (wendax.*pass)(bottom);
    return desk.GetTickCount() - start;
  }
};

TEST_F(PassWaits, APassWaitsOnNoWindowItMaximizes) {
  const std::vector<Hwnd> hung = AddBrowsers(12, true);
  EXPECT_EQ(Took(&clsWendax::Maximize, false), 0u);
  EXPECT_EQ(desk.BlockingCalls(), 0);
  EXPECT_EQ(desk.CallCount("SendMessageTimeoutA"), 0);
  EXPECT_EQ(HandledListProbe::Count(wendax), 12);
  for (Hwnd h : hung) desk.Window(h).hung = false;
  desk.Settle();
  for (Hwnd h : hung) EXPECT_TRUE(Maximized(h));
}

// However many windows hang, a pass that pushes one down waits for that one
// only, and within the budget.
TEST_F(PassWaits, PushingDownWaitsOnceWithinTheBudget) {
  const std::vector<Hwnd> hung = AddBrowsers(12, true);
  EXPECT_LE(Took(&clsWendax::Maximize, true), 250u);
  EXPECT_EQ(desk.BlockingCalls(), 0);
  for (const SimCall& c : desk.Calls())
    if (c.name == "SendMessageTimeoutA") {
      EXPECT_EQ(c.hwnd, hung[0]);
    }
  EXPECT_EQ(HandledListProbe::Count(wendax), 1);
  ASSERT_EQ(desk.CallCount("SetWindowPos", hung[0], win::kHwndBottom), 1);
  for (const SimCall& c : desk.Calls())
    if (c.name == "SetWindowPos") {
      EXPECT_TRUE(c.b & win::kSwpAsyncWindowPos);
    }
  desk.Window(hung[0]).hung = false;
  desk.Settle();
  EXPECT_TRUE(Maximized(hung[0]));
  EXPECT_EQ(desk.ZOrder().back(), hung[0]);
}

// The activation a maximize brings may put the window back on top after the
// push (Wine, some milliseconds later): the pass pushes it once more.
TEST_F(PassWaits, AWindowBackOnTopAfterThePushIsPushedAgain) {
  const Hwnd other = desk.Add(WindowDesc("Notepad"));
  const Hwnd h = desk.Add(WindowDesc("IEFrame", "Seite"));
  bool raised = false;
  desk.OnCall([&](const SimCall& call) {
    if (raised || call.name != "SendMessageTimeoutA" ||
        desk.CallCount("SetWindowPos", h, win::kHwndBottom) != 1)
      return;
    raised = true;
    desk.SetWindowPos(h, win::kHwndTop, 0, 0, 0, 0, win::kSwpNoMove | win::kSwpNoSize);
  });
  EXPECT_LE(Took(&clsWendax::Maximize, true), 250u);
  ASSERT_TRUE(raised);
  EXPECT_EQ(desk.CallCount("SetWindowPos", h, win::kHwndBottom), 2);
  EXPECT_EQ(desk.ZOrder(), (std::vector<Hwnd>{other, h}));
  EXPECT_GT(ui.paused, 0) << "the pass lets the window settle before it looks";
}

// The one wait lets the own thread handle what was sent to it, such as a
// click that runs a pass of its own.
TEST_F(PassWaits, APassNestedInTheWaitMaximizesNoWindowTwice) {
  for (const bool nestedBottom : {false, true}) {
    SCOPED_TRACE(nestedBottom ? "nested pass pushes down" : "nested pass maximizes all");
    SimDesktop d;
    clsWendax w{d, registry, text, ui};
    w.m_IE5Titel = L"Internet Explorer";
    const Hwnd a = d.Add(WindowDesc("IEFrame", "a"));
    const Hwnd b = d.Add(WindowDesc("IEFrame", "b"));
    bool nested = false;
    d.OnCall([&](const SimCall& call) {
      if (nested || call.name != "SendMessageTimeoutA") return;
      nested = true;
      w.Maximize(nestedBottom);
    });
    w.Maximize(true);
    ASSERT_TRUE(nested);
    for (Hwnd h : {a, b}) EXPECT_EQ(d.CallCount("ShowWindowAsync", h, win::kSwShowMaximized), 1);
    EXPECT_EQ(HandledListProbe::Count(w), 2);
  }
}

}  // namespace
}  // namespace wendax
