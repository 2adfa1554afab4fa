// Automatic mode, the advert closer and the Ctrl key, seen from outside.
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using AutomaticMode = WendaxTest;

std::string Window(const std::string& caption, int x, int h = 400) {
  return "class=IEFrame caption=\"" + caption + "\" x=" + std::to_string(x) +
         " y=40 w=500 h=" + std::to_string(h);
}

TEST_F(AutomaticMode, TickingMinimizesAndMaximizesTheWaitingWindowsWithinTheClick) {
  HWND a = Open(Window("Eins", 20));
  HWND b = Open(Window("Zwei", 60));
  ASSERT_TRUE(StartWendax());
  HWND box = probe::CheckBox(wendax);
  ASSERT_TRUE(probe::Click(box));
  // The click has been handled: no cycle of the timer has come yet.
  EXPECT_EQ(probe::CheckValue(box), 1);
  EXPECT_TRUE(IsIconic(wendax));
  EXPECT_TRUE(IsWindowVisible(wendax)) << "still on the task bar";
  EXPECT_TRUE(probe::Zoomed(a));
  EXPECT_TRUE(probe::Zoomed(b));
}

TEST_F(AutomaticMode, LaterWindowIsTakenByALaterCycleUntilTheBoxIsCleared) {
  ASSERT_TRUE(StartWendaxTraced());
  HWND box = probe::CheckBox(wendax);
  ASSERT_TRUE(probe::Click(box));
  HWND later = Open(Window("Später", 20));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(later) != 0; }))
      << probe::Describe(probe::Inspect(later));

  // Posted, as a user's click is: a sent one could be handled inside a cycle
  // while it waits for a browser window, and the cycle's end starts the timer.
  probe::PostClick(box);
  ASSERT_TRUE(probe::WaitUntil([&] { return probe::CheckValue(box) == 0; }));
  EXPECT_TRUE(IsIconic(wendax)) << "clearing the box leaves the window as it is";
  ASSERT_TRUE(TicksPaused()) << "the timer stops";
  const probe::TimerTrace cleared = probe::ReadTimerTrace(wendax);
  HWND after = Open(Window("Danach", 60));
  // Once Wendax has taken the messages that came with the new window, no
  // timer has been set again: no cycle can come.
  ASSERT_TRUE(probe::Answers(wendax, 5000));
  const probe::TimerTrace since = probe::ReadTimerTrace(wendax);
  ASSERT_TRUE(since.read);
  EXPECT_EQ(since.asked, cleared.asked) << "a timer was set again";
  EXPECT_EQ(since.ticks, cleared.ticks);
  EXPECT_FALSE(probe::Zoomed(after));
}

// On a quiet desktop the cycles skip their walk, or pause altogether until a
// window appears: what comes after such a spell is still taken.
TEST_F(AutomaticMode, AfterAQuietSpellNewAndRestoredWindowsAreTaken) {
  HWND folded = Open(Window("Zu", 20) + " state=min");
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_TRUE(TicksCame(2)) << "a minimized browser window is kept an eye on";
  EXPECT_FALSE(probe::Zoomed(folded));
  ShowWindow(folded, SW_RESTORE);  // the user brings it back
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(folded) != 0; }))
      << probe::Describe(probe::Inspect(folded));

  ASSERT_TRUE(TicksPaused()) << "nothing is left to look at";
  HWND later = Open(Window("Später", 60));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(later) != 0; }))
      << probe::Describe(probe::Inspect(later));
}

TEST_F(AutomaticMode, CloseWithoutCtrlEndsTheProgram) {
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));
  probe::PostClose(wendax);
  EXPECT_TRUE(WendaxProcess().WaitExit(10000));
}

// ---- the advert option

using AdvertOption = WendaxTest;

struct Newcomer {
  const char* name;
  std::string open;  // arguments of the fake browser's open, window minimized
  const char* pane;  // class of the visible child it gets before it is restored
  bool closed;
};

TEST_F(AdvertOption, AutomaticCyclesCloseNewAdvertWindowsOnceTheFirstIsHandled) {
  HWND firstIE = StartWineIE();
  ASSERT_TRUE(firstIE);
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.killer));
  ASSERT_TRUE(probe::MenuChecked(wendax, kGerman.killer));
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));
  ASSERT_TRUE(probe::Zoomed(firstIE)) << "the first window is never judged";

  // Wine's browser makes its window hidden and shows it once loaded; on a
  // loaded machine that can take longer than a new window is held, and a
  // window still hidden then is maximized, not judged. So the second one is
  // judged by the cycle that ticking the box runs, once it shows.
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));  // automatic mode off
  ASSERT_EQ(probe::CheckValue(probe::CheckBox(wendax)), 0);
  HWND secondIE = StartWineIE();
  ASSERT_TRUE(secondIE);
  ASSERT_FALSE(probe::Zoomed(secondIE));
  ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));  // on again: a cycle now
  EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(secondIE); }, kBrowserDeadline))
      << "Wine's browser has no WorkerA pane: " << probe::Describe(probe::Inspect(secondIE));

  // Each one is opened minimized, so no cycle judges it half made, then
  // restored; only the quality under test makes it an advert. The restores
  // are made together while Wendax's thread is held, and without activation,
  // which would send it messages. Held at any point of a cycle, also between
  // its advert walk and its maximize walk: a window restored meanwhile is
  // left to the next cycle, which judges it first (RestoredMidCycle makes
  // that moment certain).
  const Newcomer newcomers[] = {
      {"150 px high", Window("Angebot", 20, 150), "WorkerA", true},
      {"advert word", Window("Tolle WERBUNG hier", 40), "WorkerA", true},
      {"no WorkerA child", Window("Leer", 60, 300), nullptr, true},
      {"a pane of another class", Window("Andere", 70, 300), "WorkerB", true},
      {"300 px with WorkerA", Window("Nachrichten", 80, 300), "WorkerA", false},
      {"300 px with WorkerW", Window("Unicode", 100, 300), "WorkerW", false},
  };
  std::vector<HWND> windows;
  for (const Newcomer& n : newcomers) {
    HWND h = Open(n.open + " state=min");
    if (n.pane) AddChild(h, std::string("class=") + n.pane + " visible=1 w=200 h=100");
    windows.push_back(h);
  }
  HANDLE ui = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(wendax, nullptr));
  ASSERT_TRUE(ui);
  ASSERT_NE(SuspendThread(ui), static_cast<DWORD>(-1));
  for (HWND h : windows) ShowWindow(h, SW_SHOWNOACTIVATE);
  ResumeThread(ui);
  CloseHandle(ui);
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(newcomers[i].name);
    HWND h = windows[i];
    if (newcomers[i].closed) {
      EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(h); }))
          << probe::Describe(probe::Inspect(h));
      EXPECT_TRUE(ClosedByRequest(h));
    } else {
      EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h) != 0; }));
      EXPECT_FALSE(ClosedByRequest(h));
    }
  }
  EXPECT_TRUE(probe::Zoomed(firstIE));
}

// A cycle judges the adverts in one walk and maximizes in the next. A window
// that becomes one to judge between the two (here: restored from minimized
// after the advert walk passed it) is left to the next cycle, which judges it
// first. The moment is made exact by a hook inside Wendax: as Wendax asks the
// advert A below it to close, the window is restored, from Wendax's own
// thread, before the request goes out.
struct MidCycle {
  const char* name;
  std::string open;  // arguments of the fake browser's open, window minimized
  bool worker;       // with a visible WorkerA child
  bool advert;
};

void PrintTo(const MidCycle& m, std::ostream* os) { *os << m.name; }

class RestoredMidCycle : public WendaxTest, public testing::WithParamInterface<MidCycle> {};

TEST_P(RestoredMidCycle, IsJudgedBeforeItIsMaximized) {
  const MidCycle& m = GetParam();
  HWND first = Open(Window("Startseite", 20));
  AddChild(first, "class=WorkerA visible=1 w=200 h=100");
  SeedSetting(L"Killer", L"1");
  ASSERT_TRUE(StartWendax(L"auto"));
  ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(first); }))
      << "the first window is never judged";
  // A takes a while to go once asked, as a browser unloading its page: the
  // walk goes on below it as usual.
  HWND a = Open(Window("Angebot", 60, 150) + " state=min closedelay=1000");
  HWND b = Open(m.open + " state=min");
  if (m.worker) AddChild(b, "class=WorkerA visible=1 w=200 h=100");
  ASSERT_LT(probe::Inspect(b).z, probe::Inspect(a).z) << "made later, b lies above a";
  ASSERT_TRUE(probe::TraceRequests(wendax, b));
  ASSERT_TRUE(probe::RestoreOnClose(wendax, a, b));
  ShowWindow(a, SW_SHOWNOACTIVATE);  // the next cycle judges a, and closes it
  EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(a); })) << probe::Describe(probe::Inspect(a));
  EXPECT_TRUE(ClosedByRequest(a));
  const probe::CloseHookReport hook = probe::ReadCloseHook(wendax);
  ASSERT_TRUE(hook.read);
  ASSERT_EQ(hook.fired, 1) << "b is restored as Wendax asks a to close";
  ASSERT_TRUE(hook.restoredWasAbove) << "the advert walk had passed b";
  ASSERT_TRUE(hook.restoredWasMinimized) << "and had left it minimized";
  const std::string count = "count " + std::to_string(HandleToLong(b));
  if (m.advert) {
    EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(b); }))
        << probe::Describe(probe::Inspect(b));
    EXPECT_TRUE(ClosedByRequest(b));
    // It goes as soon as its thread takes the request. The tick that asked
    // never maximizes it; one that still finds it there does.
    const probe::RequestTrace trace = probe::ReadTrace(wendax);
    ASSERT_TRUE(trace.read);
    EXPECT_EQ(trace.closes, 1);
    if (trace.maximizes) {
      EXPECT_GT(trace.maximizeTick, trace.closeTick) << "maximized by the tick that asked";
    }
    EXPECT_EQ(Browser(count), "maximized=" + std::to_string(trace.maximizes));
  } else {
    EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(b); }))
        << probe::Describe(probe::Inspect(b));
    EXPECT_FALSE(ClosedByRequest(b));
    EXPECT_EQ(Browser(count), "maximized=1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    AdvertOption, RestoredMidCycle,
    testing::Values(MidCycle{"AdvertWord", Window("Tolle WERBUNG hier", 40), true, true},
                    MidCycle{"Low", Window("Angebot", 40, 150), true, true},
                    MidCycle{"NoWorkerA", Window("Leer", 40, 300), false, true},
                    MidCycle{"NoAdvert", Window("Nachrichten", 40, 300), true, false}),
    [](const testing::TestParamInfo<MidCycle>& info) { return std::string(info.param.name); });

TEST_F(AdvertOption, TheButtonMaximizesAnAdvertInsteadOfClosingIt) {
  HWND first = Open(Window("Erstes", 20));
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.killer));
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  ASSERT_TRUE(probe::Zoomed(first));
  HWND advert = Open(Window("Werbung", 60, 150));
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::Zoomed(advert));
  EXPECT_FALSE(ClosedByRequest(advert));
}

// ---- the Ctrl key

using ControlKey = WendaxTest;

void ExpectBackground(HWND wendax) {
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.exists);
  EXPECT_FALSE(w.visible) << "off the screen and the task bar";
  EXPECT_TRUE(w.iconic);
  EXPECT_TRUE(w.topmost);
  EXPECT_TRUE(probe::MenuChecked(wendax, kGerman.onTop));
  EXPECT_EQ(probe::CheckValue(probe::CheckBox(wendax)), 1);
}

TEST_F(ControlKey, CtrlWhileTickingGoesToTheBackgroundAndKeepsCycling) {
  HWND waiting = Open(Window("Wartet", 20));
  ASSERT_TRUE(StartWendax());
  {
    probe::ControlKeyHeld ctrl(wendax);
    ASSERT_TRUE(ctrl.attached());
    ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));
  }
  ExpectBackground(wendax);
  EXPECT_TRUE(probe::Zoomed(waiting)) << "the first cycle ran within the click";
  HWND later = Open(Window("Später", 60));
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(later) != 0; }));
}

struct CtrlClose {
  const char* name;
  bool ticked;          // the box before the close
  bool (*close)(HWND);  // sent: returns once handled, Ctrl still held
};

class ControlClose : public WendaxTest, public testing::WithParamInterface<CtrlClose> {};

void PrintTo(const CtrlClose& c, std::ostream* os) { *os << c.name; }

int CountZoomed(const std::vector<HWND>& windows) {
  int n = 0;
  for (HWND h : windows) n += probe::Zoomed(h) ? 1 : 0;
  return n;
}

TEST_P(ControlClose, HidesTheWindowAndKeepsItCycling) {
  // With push to bottom each cycle takes one window, so the count tells the
  // cycles.
  std::vector<HWND> waiting;
  for (int i = 0; i < 3; ++i)
    waiting.push_back(Open(Window("Seite " + std::to_string(i), 20 + 40 * i)));
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.bottom));
  if (GetParam().ticked) {
    ASSERT_TRUE(probe::Click(probe::CheckBox(wendax)));
  }
  {
    probe::ControlKeyHeld ctrl(wendax);
    ASSERT_TRUE(ctrl.attached());
    GetParam().close(wendax);
  }
  ExpectBackground(wendax);
  EXPECT_TRUE(WendaxProcess().Running());
  if (!GetParam().ticked) {
    // Checked right after the close, long before the timer's first tick.
    EXPECT_EQ(CountZoomed(waiting), 2) << "ticking the box and the direct call: two cycles";
  }
  EXPECT_TRUE(probe::WaitUntil([&] { return CountZoomed(waiting) == 3; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ctrl, ControlClose,
    testing::Values(CtrlClose{"CloseMessageBoxClear", false, probe::SendClose},
                    CtrlClose{"CloseBoxBoxClear", false, probe::SendSysClose},
                    CtrlClose{"CloseMessageBoxTicked", true, probe::SendClose}),
    [](const testing::TestParamInfo<CtrlClose>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
