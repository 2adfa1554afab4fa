// Another program makes and destroys a thousand top-level windows a second.
// Wendax's window goes on answering: in automatic mode, where the creation
// watch unhooks from such a flood and the ticks walk at the timer's pace, and
// in manual mode after a click of the button, where no watch runs at all.
// Once the flood is over, automatic mode takes a new browser window again.
#include <cstdio>
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

struct ChurnCase {
  const char* name;
  const wchar_t* args;
  bool automatic;
};

void PrintTo(const ChurnCase& c, std::ostream* os) { *os << c.name; }

class Churn : public WendaxTest, public testing::WithParamInterface<ChurnCase> {
 protected:
  bool Running() { return Browser("churned").find("running=1") != std::string::npos; }
};

// Far beyond what a user would wait for: on a loaded machine the prefix's
// server, busy with the churn, holds any answer for a while. The figures are
// in the benchmark.
constexpr UINT kAnswerBound = 10000;
constexpr int kChurnMs = 5000;

TEST_P(Churn, TheWindowAnswersWhileItRuns) {
  const ChurnCase& c = GetParam();
  ASSERT_TRUE(StartWendax(c.args));
  if (!c.automatic) {
    ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  }
  ASSERT_EQ(Browser("churn 1000 " + std::to_string(kChurnMs)), "ok");
  ASSERT_TRUE(probe::WaitUntil([&] { return Browser("churned").rfind("made=0", 0) != 0; }));
  int answers = 0;
  while (Running()) {
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(
        SendMessageTimeoutW(wendax, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerBound, &ignored))
        << "no answer after " << answers << " answers";
    ++answers;
  }
  std::printf("churn %s: %s, %d answers\n", c.name, Browser("churned").c_str(), answers);
  EXPECT_GT(answers, 0);
  if (!c.automatic) return;
  // Taken by a walk, or by the watch once it listens again.
  HWND h = Open("class=IEFrame caption=\"Danach\" x=60 y=40 w=500 h=400");
  ASSERT_TRUE(h);
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Modes, Churn,
                         testing::Values(ChurnCase{"Automatic", L"auto", true},
                                         ChurnCase{"ManualAfterAClick", L"", false}),
                         [](const testing::TestParamInfo<ChurnCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
