// The form host against its two backends: SimForm natively, the real window
// under Wine. What frmWendax relies on, and its unit tests assume of SimForm:
// check marks, texts, the check box, the window's state through hide and
// show, the first showing after the load, the timer on, off and paused, the
// focus, and one close at a time.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FormBackend.h"
#include "FormRecorder.h"
#include "app/Texts.h"

namespace wendax {
namespace {

using formtest::Recorder;

const Ctl kAll[] = {Ctl::bMaximiere, Ctl::oAutomatisch, Ctl::zzWendax,  Ctl::oOnTop,
                    Ctl::oBottom,    Ctl::oKiller,      Ctl::oLanguage, Ctl::oUpdates};
const Ctl kMenuItems[] = {Ctl::oOnTop, Ctl::oBottom, Ctl::oKiller, Ctl::oLanguage, Ctl::oUpdates};

class FormContract : public ::testing::Test {
 protected:
  FormContract() : backend(MakeFormBackend(events)), host(backend->Host()) {
    own = host.WindowHandle();
  }

  bool Visible() { return backend->Wm().IsWindowVisible(own); }
  /// What a second start does to bring the running copy's window back.
  void ShowFromOutside() { backend->Wm().ShowWindowAsync(own, win::kSwShowNormal); }

  Recorder events;
  std::unique_ptr<FormBackend> backend;
  FormHost& host;
  Hwnd own = 0;
};

TEST_F(FormContract, TheWindowIsLaidOutWithTheDesignTexts) {
  ASSERT_NE(own, 0);
  EXPECT_EQ(host.WindowCaption(), L"Wendax");
  for (const ControlText& t : DesignTexts()) {
    SCOPED_TRACE(static_cast<int>(t.ctl));
    EXPECT_EQ(backend->Caption(t.ctl), t.caption);
    EXPECT_EQ(backend->ToolTip(t.ctl), t.toolTip ? t.toolTip : L"");
  }
}

TEST_F(FormContract, CaptionsAndToolTipsReadBackEachOnItsOwn) {
  for (Ctl c : kAll) host.SetCaption(c, L"Text " + std::to_wstring(static_cast<int>(c)));
  host.SetToolTip(Ctl::bMaximiere, L"Tip of the button");
  host.SetToolTip(Ctl::oAutomatisch, L"Tip of the box");
  host.SetToolTip(Ctl::oOnTop, L"menu items have no tool tips");
  for (Ctl c : kAll) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(backend->Caption(c), L"Text " + std::to_wstring(static_cast<int>(c)));
  }
  EXPECT_EQ(backend->ToolTip(Ctl::bMaximiere), L"Tip of the button");
  EXPECT_EQ(backend->ToolTip(Ctl::oAutomatisch), L"Tip of the box");
  EXPECT_EQ(backend->ToolTip(Ctl::oOnTop), L"");
  EXPECT_EQ(host.WindowCaption(), L"Wendax");  // never changes
  EXPECT_TRUE(events.calls.empty());
}

TEST_F(FormContract, CheckMarksStartClearAndStayWithTheirItem) {
  for (Ctl c : kMenuItems) EXPECT_FALSE(host.Checked(c));
  host.SetChecked(Ctl::oBottom, true);
  host.SetChecked(Ctl::oLanguage, true);
  host.SetCaption(Ctl::oBottom, L"put &maximized IE windows into background");  // keeps it
  for (Ctl c : kMenuItems)
    EXPECT_EQ(host.Checked(c), c == Ctl::oBottom || c == Ctl::oLanguage) << static_cast<int>(c);
  host.SetChecked(Ctl::oBottom, false);
  EXPECT_FALSE(host.Checked(Ctl::oBottom));
  // The button and the check box are no menu items: they carry no check mark.
  host.SetChecked(Ctl::bMaximiere, true);
  EXPECT_FALSE(host.Checked(Ctl::bMaximiere));
  EXPECT_TRUE(events.calls.empty());
}

TEST_F(FormContract, TheCheckBoxIsTickedOrClearAndSettingItRaisesNothing) {
  EXPECT_EQ(host.CheckBoxValue(), 0);
  const struct { int set, reads; } cases[] = {{1, 1}, {0, 0}, {2, 1}, {-1, 1}, {0, 0}};
  for (const auto& c : cases) {
    host.SetCheckBoxValue(c.set);
    EXPECT_EQ(host.CheckBoxValue(), c.reads) << "set " << c.set;
  }
  EXPECT_TRUE(events.calls.empty());
}

struct LoadCase {
  const char* name;
  std::function<void(FormHost&)> load;
  bool visible;
  WindowState state;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class FormFirstShowing : public FormContract, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FormFirstShowing, ComesAfterTheLoadAndKeepsWhatTheLoadDid) {
  const LoadCase& c = GetParam();
  bool visibleDuringLoad = true;
  events.onLoad = [&] {
    c.load(host);
    visibleDuringLoad = Visible();
  };
  EXPECT_FALSE(Visible());  // created hidden
  backend->Load();
  EXPECT_EQ(events.calls, std::vector<std::string>{"load"});
  EXPECT_FALSE(visibleDuringLoad);
  EXPECT_EQ(Visible(), c.visible);
  EXPECT_EQ(backend->State(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Load, FormFirstShowing,
    ::testing::Values(LoadCase{"Manual", [](FormHost&) {}, true, WindowState::Normal},
                      LoadCase{"Minimized", [](FormHost& h) { h.SetState(WindowState::Minimized); },
                               true, WindowState::Minimized},
                      LoadCase{"HiddenBeforeTheFirstShowing", [](FormHost& h) { h.Hide(); }, false,
                               WindowState::Normal},
                      // The background start: minimized, hidden, minimized again by its cycle.
                      LoadCase{"Background",
                               [](FormHost& h) {
                                 h.SetState(WindowState::Minimized);
                                 h.Hide();
                                 h.SetState(WindowState::Minimized);
                               },
                               false, WindowState::Minimized},
                      LoadCase{"MinimizedWhileHidden",
                               [](FormHost& h) {
                                 h.Hide();
                                 h.SetState(WindowState::Minimized);
                               },
                               false, WindowState::Minimized}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(FormContract, StateFollowsMinimizeRestoreHideAndAShowFromOutside) {
  backend->Load();
  ASSERT_TRUE(Visible());
  host.SetState(WindowState::Minimized);
  EXPECT_EQ(backend->State(), WindowState::Minimized);
  EXPECT_TRUE(backend->Wm().IsIconic(own));
  host.SetState(WindowState::Normal);
  EXPECT_EQ(backend->State(), WindowState::Normal);
  EXPECT_FALSE(backend->Wm().IsIconic(own));
  EXPECT_TRUE(Visible());

  // Hidden, it keeps its state, takes a new one and stays hidden.
  host.SetState(WindowState::Minimized);
  host.Hide();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(backend->State(), WindowState::Minimized);
  host.SetState(WindowState::Normal);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(backend->State(), WindowState::Normal);
  host.SetState(WindowState::Minimized);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(backend->State(), WindowState::Minimized);

  ShowFromOutside();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(backend->State(), WindowState::Normal);
  host.Hide();  // and hides again
  EXPECT_FALSE(Visible());
  EXPECT_EQ(backend->State(), WindowState::Normal);
}

TEST_F(FormContract, TheSystemTimerTicksWhileItRunsAndNotOnceStopped) {
  backend->Load();
  EXPECT_TRUE(backend->TimerRunning());  // from the window's creation
  EXPECT_TRUE(backend->TickComes());

  host.SetTimerInterval(0);
  EXPECT_FALSE(backend->TimerRunning());
  EXPECT_FALSE(backend->TickComes());
  host.SetTimerInterval(1000);
  EXPECT_TRUE(backend->TimerRunning());
  EXPECT_TRUE(backend->TickComes());
}

struct Period {
  const char* name;
  std::function<void(FormHost&, FormBackend&)> before;  // nullptr: from the window's creation
  unsigned ms;
};
void PrintTo(const Period& c, std::ostream* os) { *os << c.name; }

std::string Asked(const std::vector<unsigned>& periods) {
  std::string text = "periods asked:";
  for (unsigned p : periods) text += " " + std::to_string(p);
  return text;
}

class FormTimerPeriod : public FormContract, public ::testing::WithParamInterface<Period> {};

// Set afresh, the period runs from then on: the system timer is asked for it
// anew, whatever ran before (a request starts its period afresh), and ticks.
TEST_P(FormTimerPeriod, IsAskedOfTheSystemTimerAfreshWhenSet) {
  const Period& c = GetParam();
  backend->Load();
  if (c.before) c.before(host, *backend);
  const std::size_t before = backend->TimerRequests().size();
  host.SetTimerInterval(c.ms);
  const std::vector<unsigned> asked = backend->TimerRequests();
  ASSERT_EQ(asked.size(), before + 1) << Asked(asked);
  EXPECT_EQ(asked.back(), c.ms) << Asked(asked);
  EXPECT_TRUE(backend->TickComes());
  host.SetTimerInterval(0);
  EXPECT_EQ(backend->TimerRequests().back(), 0u) << "stopped";
  EXPECT_FALSE(backend->TickComes());
}

INSTANTIATE_TEST_SUITE_P(
    Timer, FormTimerPeriod,
    ::testing::Values(Period{"Soon", nullptr, 250},
                      Period{"SteadyAfterStopped",
                             [](FormHost& h, FormBackend&) { h.SetTimerInterval(0); }, 1000},
                      // The second second starts from the second call, not the first.
                      Period{"SetAgainWhileRunning",
                             [](FormHost& h, FormBackend&) { h.SetTimerInterval(1000); }, 1000},
                      Period{"SoonAfterSteady",
                             [](FormHost& h, FormBackend&) { h.SetTimerInterval(1000); }, 250}),
    [](const ::testing::TestParamInfo<Period>& info) { return info.param.name; });

TEST_F(FormContract, TheShownWindowTakesTheFocusAndAGoneOneCannot) {
  backend->Load();
  EXPECT_TRUE(host.Focus());
  host.Unload();
  EXPECT_FALSE(host.Focus());
}

TEST_F(FormContract, ACloseGoesThroughTheRequestAndUnloadsUnlessCancelled) {
  backend->Load();
  events.cancelClose = true;
  backend->RequestClose();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close"}));
  EXPECT_TRUE(Visible());
  EXPECT_EQ(host.WindowHandle(), own);

  events.cancelClose = false;
  backend->RequestClose();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close", "close", "unload"}));
  EXPECT_FALSE(Visible());
  EXPECT_EQ(host.WindowHandle(), 0);
}

TEST_F(FormContract, ACloseRequestedWhileOneIsBeingDecidedIsTheSameClose) {
  backend->Load();
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "going ahead");
    events.calls.clear();
    events.cancelClose = cancel;
    events.onCloseRequest = [&] {
      backend->RequestClose();  // the user clicks the close box again
      host.Unload();            // and the logic closes too
    };
    host.Unload();
    const std::vector<std::string> expected =
        cancel ? std::vector<std::string>{"close"} : std::vector<std::string>{"close", "unload"};
    EXPECT_EQ(events.calls, expected);
    EXPECT_EQ(host.WindowHandle() != 0, cancel);
  }
}

TEST_F(FormContract, AnUnloadDuringTheLoadShowsNothing) {
  events.onLoad = [&] { host.Unload(); };
  backend->Load();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close", "unload"}));
  EXPECT_FALSE(Visible());
  EXPECT_EQ(host.WindowHandle(), 0);
}

// The logic may still be inside a cycle when the window goes.
TEST_F(FormContract, AGoneWindowAnswersWithDefaultsAndTakesNoOrders) {
  backend->Load();
  host.SetChecked(Ctl::oOnTop, true);
  host.SetCheckBoxValue(1);
  host.Unload();
  ASSERT_EQ(host.WindowHandle(), 0);
  host.SetTimerInterval(1000);
  EXPECT_FALSE(backend->TimerRunning());
  EXPECT_FALSE(backend->TickComes());
  host.SetChecked(Ctl::oBottom, true);
  EXPECT_FALSE(host.Checked(Ctl::oOnTop));
  EXPECT_FALSE(host.Checked(Ctl::oBottom));
  host.SetCaption(Ctl::bMaximiere, L"x");
  EXPECT_EQ(backend->Caption(Ctl::bMaximiere), L"");
  EXPECT_EQ(backend->ToolTip(Ctl::bMaximiere), L"");
  EXPECT_EQ(host.WindowCaption(), L"");
  host.SetCheckBoxValue(1);
  EXPECT_EQ(host.CheckBoxValue(), 0);
  host.Move(1500, 3000);
  host.Hide();
  host.SetState(WindowState::Minimized);
  EXPECT_EQ(host.Left(), 0);
  EXPECT_EQ(host.Top(), 0);
  EXPECT_EQ(host.Width(), 0);
  host.Unload();  // nothing left to close
  host.DoEvents();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close", "unload"}));
}

// The end of a session, or an installer's, is told before the close request
// that follows it, and the settings are stored even when that request is
// cancelled: the process ends after it all the same.
TEST_F(FormContract, AnEndOfSessionIsToldFirstAndUnloadsEvenWhenTheCloseIsCancelled) {
  for (const SessionEnd end : {SessionEnd::ProgramEnd, SessionEnd::Session}) {
    events.calls.clear();
    backend->QueryEndSession(end);
    backend->EndSession(SessionEnd::CalledOff);
    const std::string told = end == SessionEnd::ProgramEnd ? "program ends" : "session ends";
    EXPECT_EQ(events.calls, (std::vector<std::string>{told, "called off"}));
  }
  events.calls.clear();
  events.cancelClose = true;  // Ctrl held: the close would go to the background
  backend->QueryEndSession(SessionEnd::ProgramEnd);
  backend->EndSession(SessionEnd::ProgramEnd);
  EXPECT_EQ(events.calls,
            (std::vector<std::string>{"program ends", "program ends", "close", "unload"}));
}

}  // namespace
}  // namespace wendax
