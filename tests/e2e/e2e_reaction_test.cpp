// Automatic mode reacts to a new window soon, whatever the timer was doing,
// and still lets the window finish being made before it judges it.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using Reaction = WendaxTest;

// Made 100 px high, the window takes its full height and its content pane
// within its first 100 ms; judged at once it would look like an advert.
TEST_F(Reaction, AWindowStillBeingMadeIsJudgedOnlyOnceItIsMade) {
  HWND seed = Open("class=IEFrame caption=\"Startseite\" x=20 y=40 w=500 h=400");
  SeedSetting(L"Killer", L"1");
  ASSERT_TRUE(StartWendax(L"auto"));
  ASSERT_TRUE(probe::Zoomed(seed));  // the advert closer waits for a first handled window
  HWND growing = Open("class=IEFrame caption=\"Neu\" x=60 y=40 w=500 h=100 grow=500");
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(growing); }, 5000))
      << probe::Describe(probe::Inspect(growing));
  EXPECT_FALSE(ClosedByRequest(growing));
}

}  // namespace
}  // namespace e2e
