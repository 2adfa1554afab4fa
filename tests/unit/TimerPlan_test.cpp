// The timer's plan, carried out on the simulated form host's system timer on
// the desktop's clock: when each tick comes, to the millisecond, for what the
// logic asks of the timer and when. The form contract holds the real window's
// system timer to the simulated one, within what WM_TIMER keeps to.
#include "app/TimerPlan.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "FormRecorder.h"
#include "app/Texts.h"
#include "sim/SimDesktop.h"
#include "sim/SimForm.h"

namespace wendax {
namespace {

enum class Op { On, Off, Soon, Steady, Paused };

struct Step {
  unsigned at;  // ms after the window was made
  Op op;
};

struct TickCase {
  const char* name;
  std::vector<Step> steps;
  unsigned runFor;
  std::vector<unsigned> ticks;  // ms after the window was made
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

// Notes when each tick the plan lets through came; a handler may take
// simulated time.
struct TickClock : formtest::Recorder {
  TickClock(SimDesktop& d, FormTimer& t) : desk(d), timer(t) {}
  void OnTimer() override {
    if (!timer.Ticked()) return;
    ticks.push_back(desk.Now() - start);
    if (handler) handler();
  }

  SimDesktop& desk;
  FormTimer& timer;
  std::uint32_t start = desk.Now();
  std::vector<unsigned> ticks;
  std::function<void()> handler;
};

class SimTimer : public ::testing::Test {
 protected:
  SimTimer() { form.Attach(clock); }
  unsigned Elapsed() const { return desk.Now() - clock.start; }

  SimDesktop desk;
  SimForm form{desk, DesignTexts()};
  FormTimer timer{form};
  TickClock clock{desk, timer};
};

class SimTimerPlan : public SimTimer, public ::testing::WithParamInterface<TickCase> {};

TEST_P(SimTimerPlan, TicksComeWhenThePlanSays) {
  const TickCase& c = GetParam();
  for (const Step& s : c.steps) {
    form.RunFor(s.at - Elapsed());
    switch (s.op) {
      case Op::On:
        timer.SetEnabled(true);
        break;
      case Op::Off:
        timer.SetEnabled(false);
        break;
      case Op::Soon:
        timer.SetPace(TimerPace::Soon);
        break;
      case Op::Steady:
        timer.SetPace(TimerPace::Steady);
        break;
      case Op::Paused:
        timer.SetPace(TimerPace::Paused);
        break;
    }
  }
  form.RunFor(c.runFor - Elapsed());
  EXPECT_EQ(Elapsed(), c.runFor);
  EXPECT_EQ(clock.ticks, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Timer, SimTimerPlan,
    ::testing::Values(
        TickCase{"OnWhenTheWindowIsMade", {}, 3000, {1000, 2000, 3000}},
        TickCase{"EarlyTickThenTheSecondsFromIt", {{400, Op::Soon}}, 3000, {650, 1650, 2650}},
        TickCase{"AskedTwiceComesOnceAndNotLater",
                 {{400, Op::Soon}, {500, Op::Soon}},
                 3000,
                 {650, 1650, 2650}},
        TickCase{"AskedAgainOnceTheEarlyTickCame",
                 {{400, Op::Soon}, {700, Op::Soon}},
                 2000,
                 {650, 950, 1950}},
        TickCase{"PausedNothingComes", {{0, Op::Paused}}, 5000, {}},
        TickCase{"WokenFromAPause", {{0, Op::Paused}, {2000, Op::Soon}}, 4500, {2250, 3250, 4250}},
        TickCase{"SteadyAfterAPauseComesSoon",
                 {{0, Op::Paused}, {2000, Op::Steady}},
                 3500,
                 {2250, 3250}},
        TickCase{"PausingDropsTheEarlyTick", {{100, Op::Soon}, {200, Op::Paused}}, 3000, {}},
        TickCase{"SteadyWhileSteadyChangesNothing", {{500, Op::Steady}}, 2000, {1000, 2000}},
        TickCase{"OffDropsTheEarlyTick", {{100, Op::Soon}, {200, Op::Off}}, 3000, {}},
        TickCase{"AskedForWhileOff",
                 {{0, Op::Off}, {100, Op::Soon}, {1000, Op::On}},
                 3000,
                 {2000, 3000}},
        TickCase{"OnAgainWhileOnEndsNoPause", {{0, Op::Paused}, {500, Op::On}}, 3000, {}},
        TickCase{"OffAndOnEndsAPause",
                 {{0, Op::Paused}, {500, Op::Off}, {500, Op::On}},
                 2500,
                 {1500, 2500}},
        TickCase{"APaceSetWhileOffIsForgotten",
                 {{0, Op::Off}, {100, Op::Paused}, {200, Op::On}},
                 2200,
                 {1200, 2200}}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

// The clock is the desktop's: what GetTickCount reports, and what Pause lets pass.
TEST_F(SimTimer, TicksComeOnTheClockThatGetTickCountReads) {
  const std::uint32_t start = desk.GetTickCount();
  form.Pause(600);  // a wait: no event is processed meanwhile
  EXPECT_TRUE(clock.ticks.empty());
  EXPECT_EQ(form.NextTickIn(), 400);
  std::uint32_t at = 0;
  clock.handler = [&] { at = desk.GetTickCount(); };
  ASSERT_TRUE(form.Tick());
  EXPECT_EQ(at - start, 1000u);
}

// A pass turns the timer off and on again: the next tick is a whole period
// after the pass, however long its waits took.
TEST_F(SimTimer, AHandlerThatRestartsTheTimerPlansTheNextTickFromThere) {
  clock.handler = [&] {
    timer.SetEnabled(false);
    form.Pause(300);
    timer.SetEnabled(true);
  };
  form.RunFor(4000);
  EXPECT_EQ(clock.ticks, (std::vector<unsigned>{1000, 2300, 3600}));
}

// A handler that does not stop the timer leaves its period running; one
// that overruns it gets the tick it missed late, once, as a message loop does.
TEST_F(SimTimer, AHandlerThatTakesTimeLeavesThePeriodRunning) {
  clock.handler = [&] { form.Pause(300); };
  form.RunFor(3000);
  EXPECT_EQ(clock.ticks, (std::vector<unsigned>{1000, 2000, 3000}));

  SimDesktop desk2;
  SimForm form2{desk2, DesignTexts()};
  FormTimer timer2{form2};
  TickClock slow{desk2, timer2};
  form2.Attach(slow);
  slow.handler = [&] { form2.Pause(1500); };
  form2.RunFor(3000);
  EXPECT_EQ(slow.ticks, (std::vector<unsigned>{1000, 2500}));  // 2000 came late
  EXPECT_EQ(desk2.Now() - slow.start, 4000u);                  // the last handler ran past the end
}

TEST_F(SimTimer, ATickIsHeldUntilItsTimeAndDoEventsRaisesOneThatIsDue) {
  timer.SetPace(TimerPace::Paused);
  const std::uint32_t before = desk.Now();
  EXPECT_FALSE(form.Tick());
  EXPECT_EQ(desk.Now(), before);  // no tick planned: no time passes
  EXPECT_EQ(form.NextTickIn(), -1);

  timer.SetPace(TimerPace::Soon);
  EXPECT_EQ(form.NextTickIn(), 250);
  form.DoEvents();
  EXPECT_TRUE(clock.ticks.empty());  // not yet due
  desk.Advance(250);
  form.DoEvents();
  EXPECT_EQ(clock.ticks.size(), 1u);
  EXPECT_EQ(form.NextTickIn(), 1000);
}

TEST_F(SimTimer, TheTimerGoesWithTheWindow) {
  timer.SetPace(TimerPace::Soon);
  form.Unload();
  EXPECT_EQ(form.TimerInterval(), 0u);
  EXPECT_EQ(form.NextTickIn(), -1);
  form.SetTimerInterval(1000);
  EXPECT_EQ(form.RunFor(5000), 0);
  EXPECT_TRUE(clock.ticks.empty());
}

// What a host hands the plan: a tick the plan has no period for is one that
// was queued before the timer stopped or paused.
TEST(TimerPlanTicks, AStaleTickIsDroppedAndTheEarlyOneGivesWayToThePeriod) {
  TimerPlan plan;
  bool restart = true;
  EXPECT_FALSE(plan.Ticked(&restart));  // off
  EXPECT_FALSE(restart);
  EXPECT_TRUE(plan.SetEnabled(true));
  EXPECT_EQ(plan.Interval(), TimerPlan::kSteadyMs);
  EXPECT_TRUE(plan.Ticked(&restart));
  EXPECT_FALSE(restart);  // the period runs on
  EXPECT_TRUE(plan.SetPace(TimerPace::Soon));
  EXPECT_FALSE(plan.SetPace(TimerPace::Soon));
  EXPECT_EQ(plan.Pace(), TimerPace::Steady);
  EXPECT_EQ(plan.Interval(), TimerPlan::kSoonMs);
  EXPECT_TRUE(plan.Ticked(&restart));
  EXPECT_TRUE(restart);
  EXPECT_EQ(plan.Interval(), TimerPlan::kSteadyMs);
  EXPECT_TRUE(plan.SetPace(TimerPace::Paused));
  EXPECT_EQ(plan.Interval(), 0u);
  EXPECT_FALSE(plan.Ticked(&restart));
  EXPECT_TRUE(plan.Enabled());
}

}  // namespace
}  // namespace wendax
