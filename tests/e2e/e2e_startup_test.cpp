// Start-up: the command line, the cycles run while loading, the single
// instance, and the whole program against Wine's Internet Explorer.
#include <cwchar>
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

enum class Mode { Manual, Automatic, Background };

struct Start {
  const char* name;
  const wchar_t* commandLine;
  Mode mode;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class CommandLine : public WendaxTest, public testing::WithParamInterface<Start> {};

TEST_P(CommandLine, ChoosesTheMode) {
  HWND waiting = Open("class=IEFrame caption=\"Wartet\" x=20 y=40 w=500 h=400");
  ASSERT_TRUE(StartWendax(GetParam().commandLine));
  const Mode mode = GetParam().mode;
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_EQ(w.visible, mode != Mode::Background) << probe::Describe(w);
  EXPECT_EQ(w.iconic, mode != Mode::Manual) << probe::Describe(w);
  EXPECT_EQ(w.topmost, mode == Mode::Background) << probe::Describe(w);
  EXPECT_EQ(probe::CheckValue(probe::CheckBox(wendax)), mode == Mode::Manual ? 0 : 1);
  EXPECT_EQ(probe::MenuChecked(wendax, kGerman.onTop), mode == Mode::Background);
  EXPECT_EQ(probe::Zoomed(waiting) != 0, mode != Mode::Manual) << "cycles ran while loading";
  if (mode != Mode::Manual) {
    HWND later = Open("class=IEFrame caption=\"Später\" x=60 y=40 w=500 h=400");
    EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(later) != 0; })) << "and go on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Start, CommandLine,
    testing::Values(Start{"Empty", L"", Mode::Manual}, Start{"Auto", L"auto", Mode::Automatic},
                    Start{"AutoCapitals", L"AUTO", Mode::Automatic},
                    Start{"AutoAndMore", L"auto now", Mode::Manual},
                    Start{"Ac", L"ac", Mode::Background},
                    Start{"AcCapitals", L"AC", Mode::Background},
                    Start{"AcAndMore", L"acx", Mode::Manual},
                    Start{"CloseAuto", L"close auto", Mode::Background},
                    Start{"AutoCloseJoined", L"autoCLOSE", Mode::Background},
                    Start{"CloseAutoInText", L"x-Close-y-Auto-z", Mode::Background}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

struct Cycles {
  const char* name;
  const wchar_t* commandLine;
  int cycles;
};

void PrintTo(const Cycles& c, std::ostream* os) { *os << c.name; }

class CyclesAtStart : public WendaxTest, public testing::WithParamInterface<Cycles> {};

// With push to bottom stored, each cycle takes one window (its walk ends
// below the window it pushed). The cycles run while loading ask their
// maximizes before the timer's first tick; each tick since may have taken one
// more.
TEST_P(CyclesAtStart, RunBeforeTheFirstTick) {
  std::vector<HWND> waiting;
  for (int i = 0; i < 5; ++i)
    waiting.push_back(Open("class=IEFrame caption=\"Seite " + std::to_string(i) +
                           "\" x=" + std::to_string(20 + 30 * i) + " y=40 w=500 h=400"));
  SeedSetting(L"Bottom", L"1");
  ASSERT_TRUE(StartWendaxTraced(GetParam().commandLine));
  int count = 0;
  for (HWND h : waiting) count += probe::Zoomed(h) ? 1 : 0;
  const probe::TimerTrace trace = probe::ReadTimerTrace(wendax);
  ASSERT_TRUE(trace.read);

  const int cycles = GetParam().cycles;
  EXPECT_EQ(trace.maximizesBeforeFirstTick, cycles);
  EXPECT_TRUE(count >= cycles && count <= cycles + trace.ticks)
      << count << " windows taken, " << trace.ticks << " ticks since the start";
}

INSTANTIATE_TEST_SUITE_P(Start, CyclesAtStart,
                         testing::Values(Cycles{"AutoTwo", L"auto", 2},
                                         Cycles{"AcThree", L"ac", 3}),
                         [](const testing::TestParamInfo<Cycles>& info) {
                           return std::string(info.param.name);
                         });

using SingleInstance = WendaxTest;

long Number(const wchar_t* name) {
  std::wstring value;
  return ReadSetting(name, &value) ? std::wcstol(value.c_str(), nullptr, 10) : -1;
}

TEST_F(SingleInstance, ASecondStartShowsTheHiddenCopyAndLeavesTheStoredSettingsAsTheyAre) {
  const std::pair<const wchar_t*, const wchar_t*> stored[] = {
      {L"Language", L"1"}, {L"Left", L"100"}, {L"Top", L"200"}, {L"Killer", L"1"}};
  for (const auto& s : stored) SeedSetting(s.first, s.second);
  ASSERT_TRUE(StartWendax(L"ac"));
  ASSERT_FALSE(IsWindowVisible(wendax));

  ASSERT_TRUE(RunCopyToEnd()) << "the second copy ends by itself";
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.visible) << probe::Describe(w);
  EXPECT_FALSE(w.iconic) << probe::Describe(w);
  EXPECT_FALSE(w.zoomed) << probe::Describe(w);
  EXPECT_TRUE(w.topmost) << probe::Describe(w);
  EXPECT_TRUE(WendaxProcess(0).Running());

  // The second copy wrote nothing.
  for (const auto& s : stored) {
    SCOPED_TRACE(probe::Narrow(s.first));
    std::wstring value;
    EXPECT_TRUE(ReadSetting(s.first, &value));
    EXPECT_EQ(value, s.second);
  }
  for (const wchar_t* name : {L"onTop", L"Bottom"}) {
    std::wstring value;
    EXPECT_FALSE(ReadSetting(name, &value)) << probe::Narrow(name);
  }
  // The first copy writes its own state when it closes.
  probe::PostClose(wendax);
  ASSERT_TRUE(WendaxProcess(0).WaitExit(10000));
  EXPECT_NEAR(Number(L"Left"), 100, 15);
  EXPECT_NEAR(Number(L"Top"), 200, 15);
  EXPECT_EQ(Number(L"Language"), 1);
  EXPECT_EQ(Number(L"Killer"), 1);
  EXPECT_EQ(Number(L"onTop"), 1);
  EXPECT_EQ(Number(L"Bottom"), 0);
}

TEST_F(SingleInstance, ASecondStartRestoresTheMinimizedCopy) {
  ASSERT_TRUE(StartWendax());
  ShowWindow(wendax, SW_MINIMIZE);
  ASSERT_TRUE(probe::WaitUntil([&] { return IsIconic(wendax) != 0; }));
  ASSERT_TRUE(RunCopyToEnd());
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.visible) << probe::Describe(w);
  EXPECT_FALSE(w.iconic) << probe::Describe(w);
  EXPECT_TRUE(w.topmost) << probe::Describe(w);
}

TEST_F(SingleInstance, AnyWindowWhoseCaptionBeginsWithWendaxAboveTheCopyIsTheOneRaised) {
  ASSERT_TRUE(StartWendax());
  ShowWindow(wendax, SW_MINIMIZE);
  HWND foreign = Open("class=Notepad caption=\"WENDAX notes\" x=20 y=40 w=300 h=200 state=min");
  ASSERT_TRUE(probe::WaitUntil([&] { return IsIconic(wendax) != 0; }));
  ASSERT_LT(probe::Inspect(foreign).z, probe::Inspect(wendax).z);
  ASSERT_TRUE(RunCopyToEnd());
  probe::WindowInfo f = probe::Inspect(foreign);
  EXPECT_TRUE(f.topmost) << probe::Describe(f);
  EXPECT_FALSE(f.iconic) << probe::Describe(f);
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.iconic) << "the copy below it is left as it was: " << probe::Describe(w);
  EXPECT_FALSE(w.topmost) << probe::Describe(w);
}

using WholeProgram = WendaxTest;

TEST_F(WholeProgram, InTheBackgroundItMaximizesTheFirstBrowserAndClosesTheSecond) {
  SeedSetting(L"Killer", L"1");
  ASSERT_TRUE(StartWendax(L"ac"));
  HWND first = StartWineIE();
  ASSERT_TRUE(first);
  EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(first) != 0; }))
      << probe::Describe(probe::Inspect(first));
  HWND second = StartWineIE(false);  // an advert: it may go at once
  ASSERT_TRUE(second);
  EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(second); }, kBrowserDeadline))
      << probe::Describe(probe::Inspect(second));
  EXPECT_TRUE(probe::Zoomed(first));
  EXPECT_FALSE(IsWindowVisible(wendax));
}

}  // namespace
}  // namespace e2e
