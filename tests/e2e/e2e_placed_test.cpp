// A browser window placed normal again after automatic mode maximized it: by
// its own program within its first moments (it is maximized once more), or
// by the user (it stays as the user wants it). A late show after the hold is
// in e2e_late_test.cpp.
#include <cstdio>
#include <ostream>
#include <string>

#include "e2e_fixture.h"

namespace e2e {
namespace {

struct Placing {
  const char* name;
  std::string open;  // fake browser arguments
  bool byUser;       // the user restores it once it is maximized
  int maximized;     // how often it became maximized, in all
  bool endsZoomed;
};

void PrintTo(const Placing& p, std::ostream* os) { *os << p.name; }

/// The ticks that cover the moments in which a program may still place a
/// window just maximized (8 s), counted at the steady pace.
constexpr int kMomentTicks = 10;

class Placed : public WendaxTest, public testing::WithParamInterface<Placing> {
 protected:
  int Maximized(HWND h) {
    int n = -1;
    std::sscanf(Browser("count " + std::to_string(HandleToLong(h))).c_str(), "maximized=%d", &n);
    return n;
  }
  /// As a user does it: an act at the keyboard, which Wendax hears, then
  /// the window given its normal size back.
  void UserRestores(HWND h) {
    ASSERT_TRUE(probe::UserAct());
    ASSERT_TRUE(probe::Answers(wendax, 1000));
    ShowWindow(h, SW_RESTORE);
  }
  /// Waits until Wendax's timer has ticked n more times.
  bool TicksPass(int n) {
    const int from = probe::ReadTrace(wendax).ticks;
    return probe::WaitUntil([&] { return probe::ReadTrace(wendax).ticks >= from + n; }, 30000);
  }
};

TEST_P(Placed, IsMaximizedAgainOnlyWhenItsProgramPlacedIt) {
  const Placing& p = GetParam();
  // A minimized browser window keeps the ticks coming, which count the time.
  Open("class=IEFrame caption=\"Wartet\" x=20 y=40 w=500 h=400 state=min");
  ASSERT_TRUE(StartWendax(L"auto"));
  const HWND h = Open(p.open);
  ASSERT_TRUE(h);
  ASSERT_TRUE(probe::TraceRequests(wendax, h));
  ASSERT_TRUE(probe::WaitUntil([&] { return Maximized(h) >= 1; }, 10000))
      << probe::Describe(probe::Inspect(h));
  if (p.byUser) {
    ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h) != 0; }));
    UserRestores(h);
    ASSERT_FALSE(probe::Zoomed(h));
  } else {
    EXPECT_TRUE(probe::WaitUntil(
        [&] { return Maximized(h) >= p.maximized && probe::Zoomed(h) == p.endsZoomed; }, 15000))
        << probe::Describe(probe::Inspect(h));
  }
  ASSERT_TRUE(TicksPass(kMomentTicks)) << "the ticks have stopped";
  ASSERT_TRUE(probe::Settled(h));
  EXPECT_EQ(Maximized(h), p.maximized);
  EXPECT_EQ(probe::Zoomed(h) != 0, p.endsZoomed) << probe::Describe(probe::Inspect(h));
}

INSTANTIATE_TEST_SUITE_P(
    AutomaticMode, Placed,
    testing::Values(
        Placing{"ByItsProgramRightAfterTheMaximize",
                "class=IEFrame caption=\"Platziert\" x=20 y=40 w=500 h=400 worker=1 replace=1",
                false, 2, true},
        Placing{"ByTheUser", "class=IEFrame caption=\"Selbst\" x=20 y=40 w=500 h=400 worker=1",
                true, 1, false}),
    [](const testing::TestParamInfo<Placing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
