// Commands that another program sends the form while a tick waits on some
// window: the wait answers them, and they must neither run inside the tick
// nor be lost.
#include "frmWendax_test.h"

namespace wendax {
namespace {

/// Where in a tick the command arrives.
enum class Wait {
  Placing,   // the plan's look whether a window just maximized was placed normal
  PushDown,  // the walk's push of a window to the bottom
};

struct Command {
  const char* name;
  void (*send)(FormWorld&);
  /// Carried out once, after the tick.
  void (*check)(FormWorld&, std::int16_t languageBefore);
};

/// What any command handled would change.
struct Trace {
  std::size_t calls, timerRequests;
  int focusCalls;
  std::int16_t language;
  bool unloaded;
  bool operator==(const Trace& o) const {
    return calls == o.calls && timerRequests == o.timerRequests && focusCalls == o.focusCalls &&
           language == o.language && unloaded == o.unloaded;
  }
};

Trace TraceOf(FormWorld& w) {
  return Trace{w.desk.Calls().size(), w.form.TimerRequests().size(), w.form.FocusCalls(),
               w.frm.Language(), w.form.Unloaded()};
}

const Command kCommands[] = {
    {"CheckBoxOff", [](FormWorld& w) { w.form.ClickCheckBox(); },
     [](FormWorld& w, std::int16_t) {
       EXPECT_EQ(w.form.CheckBoxValue(), 0);
       EXPECT_FALSE(w.TimerEnabled()) << "automatic mode ended";
       w.form.RunFor(3000);
       EXPECT_EQ(w.form.NextTickIn(), -1) << "no tick comes";
     }},
    {"Button", [](FormWorld& w) { w.form.ClickButton(); },
     [](FormWorld& w, std::int16_t) { EXPECT_EQ(w.form.FocusCalls(), 1); }},
    {"LanguageSwitch", [](FormWorld& w) { w.form.ClickMenu(Ctl::oLanguage); },
     [](FormWorld& w, std::int16_t before) {
       const std::int16_t next = NextLanguage(before);
       EXPECT_EQ(w.frm.Language(), next);
       EXPECT_EQ(w.form.Caption(Ctl::bMaximiere), TextsOf(next).buttonCaption);
     }},
    {"Close", [](FormWorld& w) { w.form.Close(); },
     [](FormWorld& w, std::int16_t) {
       EXPECT_TRUE(w.form.Unloaded());
       EXPECT_EQ(w.Stored("Language"), "0");
     }},
};

class MidTick : public ::testing::TestWithParam<std::tuple<Wait, Command>>, public FormWorld {
 protected:
  void SetUp() override { form.Load(); }
  int Maximizes(Hwnd h) { return desk.CallCount("ShowWindowAsync", h, win::kSwShowMaximized); }
  void GoQuiet() {
    form.ClickCheckBox();
    form.RunFor(QuietTicks::kPlacedAgainMs + 2000);
    ASSERT_EQ(form.NextTickIn(), -1) << "the ticks never went quiet";
  }
};

TEST_P(MidTick, IsCarriedOutOnceRightAfterTheTick) {
  const auto& [wait, command] = GetParam();
  if (wait == Wait::PushDown) form.ClickMenu(Ctl::oBottom);
  AddBrowser();
  GoQuiet();
  const Hwnd h = AddBrowser();
  if (wait == Wait::Placing) {
    for (int i = 0; i < 40 && Maximizes(h) == 0; ++i) form.RunFor(50);
    ASSERT_EQ(Maximizes(h), 1);
    desk.Window(h).maximized = false;  // its program places it normal before the next tick
  }
  const std::int16_t languageBefore = frm.Language();
  bool handled = false, inside = false;
  desk.SendToOwn([&] {
    const Trace before = TraceOf(*this);
    command.send(*this);
    inside = !(TraceOf(*this) == before);
    handled = true;
  });
  for (int i = 0; i < 40 && !handled; ++i) ASSERT_TRUE(form.Tick());
  ASSERT_TRUE(handled) << "no wait of a tick answered what was sent";
  EXPECT_FALSE(inside) << "the command ran inside the tick";
  command.check(*this, languageBefore);
}

INSTANTIATE_TEST_SUITE_P(Commands, MidTick,
                         ::testing::Combine(::testing::Values(Wait::Placing, Wait::PushDown),
                                            ::testing::ValuesIn(kCommands)),
                         [](const ::testing::TestParamInfo<std::tuple<Wait, Command>>& info) {
                           return std::string(std::get<0>(info.param) == Wait::Placing
                                                  ? "Placing"
                                                  : "PushDown") +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace wendax
