// The main window's commands, automatic mode, background mode and the close
// request.
#include "frmWendax_test.h"

namespace wendax {
namespace {

class CommandsTest : public FormTest {
 protected:
  void SetUp() override { form.Load(); }  // manual mode, timer off
};

TEST_F(CommandsTest, ButtonMaximizesAllNewWindowsThenAsksForFocus) {
  auto windows = AddBrowsers(3);
  form.ClickButton();
  EXPECT_EQ(MaximizedCount(windows), 3);
  EXPECT_EQ(form.FocusCalls(), 1);
  EXPECT_FALSE(TimerEnabled());  // the button runs a pass, not a cycle
}

TEST_F(CommandsTest, ButtonIgnoresAFailedFocus) {
  form.SetFocusResult(false);
  auto first = AddBrowsers(1);
  form.ClickButton();
  auto second = AddBrowsers(1);
  form.ClickButton();
  EXPECT_EQ(MaximizedCount(first) + MaximizedCount(second), 2);
  EXPECT_EQ(form.FocusCalls(), 2);
  EXPECT_TRUE(form.MessageBoxes().empty());
  EXPECT_EQ(form.State(), WindowState::Normal);
  EXPECT_FALSE(form.Hidden());
}

TEST_F(CommandsTest, WithBottomTickedEachClickTakesOneWindow) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  for (int click = 1; click <= 3; ++click) {
    form.ClickButton();
    EXPECT_EQ(MaximizedCount(windows), click);
  }
  EXPECT_EQ(HandledListProbe::Count(frm.Maximizer()), 3);
}

TEST_F(CommandsTest, BottomAffectsOnlyWindowsMaximizedAfterwards) {
  Hwnd before = AddBrowser();
  form.ClickButton();
  form.ClickMenu(Ctl::oBottom);
  Hwnd after = AddBrowser();
  form.ClickButton();
  form.ClickButton();
  EXPECT_TRUE(Maximized(before) && Maximized(after));
  EXPECT_EQ(desk.CallCount("SetWindowPos", before, win::kHwndBottom), 0);
  EXPECT_EQ(desk.CallCount("SetWindowPos", after, win::kHwndBottom), 1);
  EXPECT_EQ(desk.ZOrder().back(), after);
}

TEST_F(CommandsTest, OnTopToggleAppliesTheNewState) {
  form.ClickMenu(Ctl::oOnTop);
  EXPECT_TRUE(form.Checked(Ctl::oOnTop));
  EXPECT_TRUE(form.Topmost());
  EXPECT_EQ(OnTopCalls(win::kHwndTopmost), 1);

  form.ClickMenu(Ctl::oOnTop);
  EXPECT_FALSE(form.Checked(Ctl::oOnTop));
  EXPECT_FALSE(form.Topmost());
  EXPECT_EQ(OnTopCalls(win::kHwndNoTopmost), 2);  // once at start, once now
}

TEST_F(CommandsTest, BottomAndKillerTogglesOnlyFlipTheirMark) {
  for (Ctl item : {Ctl::oBottom, Ctl::oKiller}) {
    SCOPED_TRACE(static_cast<int>(item));
    desk.ClearCalls();
    form.ClickMenu(item);
    EXPECT_TRUE(form.Checked(item));
    form.ClickMenu(item);
    EXPECT_FALSE(form.Checked(item));
    EXPECT_EQ(desk.CallCount("SetWindowPos"), 0);
    EXPECT_FALSE(form.Checked(Ctl::oOnTop));
  }
}

TEST_F(CommandsTest, ControlKeyIsTheKeyDownBit) {
  EXPECT_FALSE(frm.IsControlKeyDown());
  HoldCtrl(true);
  EXPECT_TRUE(frm.IsControlKeyDown());
  EXPECT_EQ(desk.CallCount("GetKeyState", 0, win::kVkControl), 2);
}

// --- automatic mode ---------------------------------------------------------

TEST_F(CommandsTest, TickingTheBoxMinimizesAndRunsOneCycleAtOnce) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  form.ClickCheckBox();
  EXPECT_EQ(form.State(), WindowState::Minimized);
  EXPECT_FALSE(form.Hidden());
  EXPECT_EQ(MaximizedCount(windows), 1);  // before any tick
  EXPECT_TRUE(TimerEnabled());

  EXPECT_TRUE(form.Tick());
  EXPECT_EQ(MaximizedCount(windows), 2);
  EXPECT_TRUE(form.Tick());
  EXPECT_EQ(MaximizedCount(windows), 3);
}

TEST_F(CommandsTest, ClearingTheBoxStopsCyclesAndLeavesTheWindow) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  form.ClickCheckBox();
  form.ClickCheckBox();
  EXPECT_EQ(form.CheckBoxValue(), 0);
  EXPECT_FALSE(TimerEnabled());
  EXPECT_FALSE(form.Tick());
  EXPECT_EQ(MaximizedCount(windows), 1);
  EXPECT_EQ(form.State(), WindowState::Minimized);
  EXPECT_FALSE(form.Hidden());
}

TEST_F(CommandsTest, CtrlWhileTickingGoesToTheBackground) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  HoldCtrl(true);
  form.ClickCheckBox();
  EXPECT_EQ(form.State(), WindowState::Minimized);
  EXPECT_TRUE(form.Hidden());
  EXPECT_TRUE(form.Topmost());
  EXPECT_TRUE(form.Checked(Ctl::oOnTop));
  EXPECT_TRUE(TimerEnabled());
  EXPECT_EQ(MaximizedCount(windows), 1);
  EXPECT_FALSE(form.Unloaded());
}

TEST_F(CommandsTest, CycleClosesAdvertsBeforeMaximizingButTheButtonDoesNot) {
  form.ClickMenu(Ctl::oKiller);
  Hwnd first = AddBrowser();
  form.ClickButton();  // the closer needs a handled window before it acts
  Hwnd advert = desk.Add(WindowDesc("IEFrame", "Werbung").Size(300, 150));
  form.ClickButton();
  EXPECT_TRUE(Maximized(advert));  // the button only maximizes

  Hwnd advert2 = desk.Add(WindowDesc("IEFrame", "Werbung").Size(300, 150));
  form.ClickCheckBox();
  ASSERT_TRUE(desk.Exists(advert2)) << "its program closes it a moment later";
  EXPECT_FALSE(Maximized(advert2));
  desk.Advance(1);
  EXPECT_FALSE(desk.Exists(advert2));
  EXPECT_EQ(form.Beeps(), 1);
  EXPECT_EQ(HandledListProbe::Count(frm.Maximizer()), 2);
  EXPECT_TRUE(Maximized(first));
}

TEST_F(CommandsTest, CycleRunsWithTheTimerOffEvenInsideEventProcessing) {
  form.ClickMenu(Ctl::oKiller);
  AddBrowser();
  form.ClickCheckBox();  // automatic mode: the timer runs
  Hwnd advert = desk.Add(WindowDesc("IEFrame", "opodo").Size(300, 150));
  Hwnd late = 0;
  bool timerDuringEvents = true, nestedTick = true;
  desk.DeliverReports();
  desk.Advance(QuietTicks::kMadeMs);  // made whole, without a pane
  form.Queue([&] {
    timerDuringEvents = TimerEnabled();
    nestedTick = form.Tick();
    late = AddBrowser();
    form.ClickButton();  // a maximize pass inside the cycle
  });
  ASSERT_TRUE(form.Tick());
  EXPECT_EQ(desk.Window(advert).closeMessages, 1);
  EXPECT_FALSE(timerDuringEvents);
  EXPECT_FALSE(nestedTick);
  ASSERT_NE(late, 0);
  EXPECT_TRUE(Maximized(late));
  EXPECT_TRUE(TimerEnabled());
}

// --- the close request ------------------------------------------------------

TEST_F(CommandsTest, CtrlCloseWithTheBoxClearRunsTwoCyclesAndHides) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  HoldCtrl(true);
  form.Close();
  EXPECT_FALSE(form.Unloaded());
  EXPECT_EQ(form.CheckBoxValue(), 1);
  EXPECT_EQ(MaximizedCount(windows), 2);
  EXPECT_TRUE(form.Hidden());
  EXPECT_TRUE(form.Topmost());
  EXPECT_TRUE(form.Checked(Ctl::oOnTop));
  EXPECT_TRUE(TimerEnabled());
  EXPECT_EQ(Stored("Left"), "<none>");  // no unload, nothing stored
  EXPECT_TRUE(form.Tick());
}

TEST_F(CommandsTest, CtrlCloseWithTheBoxTickedRunsNoExtraCycle) {
  form.ClickMenu(Ctl::oBottom);
  auto windows = AddBrowsers(3);
  form.ClickCheckBox();
  form.SetState(WindowState::Normal);  // the user restored it
  HoldCtrl(true);
  form.Close();
  EXPECT_FALSE(form.Unloaded());
  EXPECT_EQ(MaximizedCount(windows), 1);
  EXPECT_EQ(form.State(), WindowState::Minimized);
  EXPECT_TRUE(form.Hidden());
  EXPECT_TRUE(form.Topmost());
  EXPECT_TRUE(form.Checked(Ctl::oOnTop));
  EXPECT_TRUE(TimerEnabled());
}

TEST_F(CommandsTest, CloseWithoutCtrlEndsEvenInAutomaticMode) {
  form.ClickCheckBox();
  ASSERT_TRUE(TimerEnabled());
  form.Close();
  EXPECT_TRUE(form.Unloaded());
  EXPECT_FALSE(desk.Exists(Own()));
  EXPECT_EQ(Stored("Language"), "0");  // the unload stored the settings
  EXPECT_FALSE(form.Tick());
}

}  // namespace
}  // namespace wendax
