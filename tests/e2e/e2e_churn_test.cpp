// Another program makes and destroys a thousand top-level windows a second.
// Wendax's window goes on answering: in automatic mode, where the creation
// watch unhooks from such a flood and the ticks walk at the timer's pace, and
// in manual mode after a click of the button, where no watch runs at all.
// Once the flood is over, automatic mode takes a new browser window again.
#include <cstdio>
#include <cstdlib>
#include <string>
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

// A churn of 1000 windows a second for 4 s rests the watch from about its
// second second on, for 10 s. A browser window opened around the end of the
// rest, before or after the watch hooks again, on a new thread or on one
// that ran through the rest, is maximized, with no other window to bring a
// walk. Each case opens its window at another moment after the churn began.
struct RestEndCase {
  const char* name;
  DWORD openAtMs;  // after the churn began
  bool oldThread;  // on a thread that made a window before the churn
};

void PrintTo(const RestEndCase& c, std::ostream* os) { *os << c.name; }

class ChurnRestEnd : public WendaxTest, public testing::WithParamInterface<RestEndCase> {};

TEST_P(ChurnRestEnd, ABrowserWindowOpenedAsTheRestEndsIsMaximized) {
  const RestEndCase& c = GetParam();
  HWND wendax = StartWendax(L"auto");
  ASSERT_TRUE(wendax);
  // Starts the burst threads: a burst of one runs on the first of them.
  ASSERT_EQ(Browser("plan class=FakeOther state=hidden"), "ok");
  ASSERT_NE(Browser("burst").find(' '), std::string::npos);
  ASSERT_EQ(Browser("churn 1000 4000"), "ok");
  const ULONGLONG began = GetTickCount64();
  probe::WaitUntil([&] { return GetTickCount64() - began >= c.openAtMs; }, c.openAtMs + 1000);
  const std::string args = "class=IEFrame caption=\"Danach\" x=60 y=40 w=500 h=400";
  HWND h = nullptr;
  if (c.oldThread) {
    ASSERT_EQ(Browser("plan " + args), "ok");
    const std::string made = Browser("burst");
    const std::size_t space = made.find(' ');
    ASSERT_NE(space, std::string::npos) << made;
    h = static_cast<HWND>(LongToHandle(std::atol(made.c_str() + space + 1)));
  } else {
    h = Open(args);
  }
  ASSERT_TRUE(h);
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(h); }, 8000))
      << "opened " << c.openAtMs << " ms after the churn began; " << Browser("churned") << "; "
      << Browser("state " + std::to_string(HandleToLong(h))) << "; "
      << Browser("times " + std::to_string(HandleToLong(h))) << "; wendax running "
      << WendaxProcess().Running() << ", answers "
      << (SendMessageTimeoutW(wendax, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr) != 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, ChurnRestEnd,
                         testing::Values(RestEndCase{"At10600", 10600, false},
                                         RestEndCase{"At11200OnAnOldThread", 11200, true},
                                         RestEndCase{"At11800", 11800, false},
                                         RestEndCase{"At12400OnAnOldThread", 12400, true},
                                         RestEndCase{"At12900", 12900, false},
                                         RestEndCase{"At13600OnAnOldThread", 13600, true}),
                         [](const testing::TestParamInfo<RestEndCase>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Modes, Churn,
                         testing::Values(ChurnCase{"Automatic", L"auto", true},
                                         ChurnCase{"ManualAfterAClick", L"", false}),
                         [](const testing::TestParamInfo<ChurnCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
