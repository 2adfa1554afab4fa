// The creation watch, the same on the simulated desktop and on the real one:
// a report arrives only when this thread takes its messages, the cap on what
// a take hands over, a burst that is no flood, windows of the
// watched classes below other parents at any depth and their move onto the
// desktop, and Stop.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopBackend.h"

namespace wendax {
namespace {

const std::vector<std::string> kClasses = {"IEFrame", "CabinetWClass"};

class WatchContract : public ::testing::Test {
 protected:
  void SetUp() override { backend = MakeDesktopBackend(); }

  WatchCore& Watch() { return backend->Watch(); }
  bool Has(const std::vector<Hwnd>& windows, Hwnd h) {
    return std::find(windows.begin(), windows.end(), h) != windows.end();
  }
  /// Takes, letting this thread take its messages between takes, until h is
  /// noted; false when it is not within `ms`.
  bool NotedWithin(Hwnd h, unsigned ms) {
    std::vector<Hwnd> noted;
    for (unsigned spent = 0; spent <= ms; spent += 100) {
      Watch().Take(&noted);
      if (Has(noted, h)) return true;
      backend->Pump(100);
    }
    return false;
  }
  /// Starts the watch with nothing of earlier tests' windows left to hear.
  void StartQuiet() {
    ASSERT_TRUE(Watch().Start(kClasses));
    backend->TakeMessages();
    std::vector<Hwnd> noted;
    Watch().Take(&noted);
  }
  /// A hidden top-level window, or one below the message-only parent, with
  /// `levels` windows of another class below it; the last of them.
  Hwnd Chain(bool messageOnly, int levels) {
    FakeWindow host;
    host.cls = "FakeHost";
    host.show = FakeWindow::Show::Hidden;
    host.messageOnly = messageOnly;
    Hwnd h = backend->Open(host);
    for (int i = 1; i < levels; ++i) h = backend->OpenChild(h, "FakePane", true);
    return h;
  }
  /// What the reports said of h, as a TakeNoted handed it over; 0: not there.
  static int Seen(const std::vector<WindowWatch::Noted>& noted, Hwnd h) {
    const auto at = std::find_if(noted.begin(), noted.end(),
                                 [h](const WindowWatch::Noted& n) { return n.h == h; });
    return at == noted.end() ? 0 : at->seen;
  }
  Hwnd OpenFrame(const char* cls = "IEFrame") {
    FakeWindow w;
    w.cls = cls;
    w.show = FakeWindow::Show::Hidden;
    return backend->Open(w);
  }

  std::unique_ptr<DesktopBackend> backend;
};

/// Where in a rest's end a frame is made.
enum class Phase {
  LastMomentOfTheRest,  // after its last look, before the take that hooks again
  AfterTheNewHookOnAnOldThread,
  AfterTheNewHookOnANewThread,
};

struct RestEnd {
  const char* name;
  Phase phase;
};

void PrintTo(const RestEnd& c, std::ostream* os) { *os << c.name; }

class WatchRestEndContract : public WatchContract, public ::testing::WithParamInterface<RestEnd> {
 protected:
  /// Lets the clock reach `at`, taking this thread's messages meanwhile or
  /// leaving them waiting.
  void UntilClock(std::uint32_t at, bool takeMessages) {
    while (static_cast<std::int32_t>(at - backend->Now()) > 0)
      takeMessages ? backend->Pump(50) : backend->Wait(50);
  }
};

// Reports beyond the cap in two seconds in a row rest the watch. When the
// rest ends the take that hooks again looks once more, and the watch goes on
// looking until its reports flow again: a frame made in the rest's last
// moment or right after the new hook (on a thread whose reports may be
// withheld for some seconds) is noted all the same.
TEST_P(WatchRestEndContract, AFrameMadeAsTheRestEndsIsNoted) {
  const RestEnd& c = GetParam();
  ASSERT_TRUE(backend->OpenOnOldThread("FakeOther"));  // that thread runs from now on
  StartQuiet();
  const int batch = WindowWatch::kReportsMax + 24;
  ASSERT_TRUE(backend->OpenMany(batch, "FakeOther"));
  backend->TakeMessages();
  const std::uint32_t firstSecond = backend->Now();
  ASSERT_TRUE(backend->OpenMany(batch, "FakeOther"));
  UntilClock(firstSecond + 1000, false);
  backend->TakeMessages();
  ASSERT_FALSE(Watch().Hooked()) << "no rest: the second batch came more than 2 s after the first";
  const std::uint32_t restFrom = backend->Now();
  std::vector<Hwnd> noted;
  Watch().Take(&noted);
  UntilClock(restFrom + WindowWatch::kRestMs - 1000, true);
  Watch().Take(&noted);
  ASSERT_FALSE(Watch().Hooked());

  const bool beforeTheHook = c.phase == Phase::LastMomentOfTheRest;
  const Hwnd early = beforeTheHook ? OpenFrame() : 0;
  UntilClock(restFrom + WindowWatch::kRestMs, false);
  backend->TakeMessages();
  Watch().Take(&noted);
  ASSERT_TRUE(Watch().Hooked()) << "the take after the rest hooks again";
  if (beforeTheHook) {
    ASSERT_TRUE(early);
    EXPECT_TRUE(Has(noted, early)) << "by the take that hooks again";
    return;
  }
  const Hwnd frame = c.phase == Phase::AfterTheNewHookOnAnOldThread
                         ? backend->OpenOnOldThread("IEFrame")
                         : OpenFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(NotedWithin(frame, 3000));
}

const RestEnd kRestEnds[] = {
    {"LastMomentOfTheRest", Phase::LastMomentOfTheRest},
    {"AfterTheNewHookOnAnOldThread", Phase::AfterTheNewHookOnAnOldThread},
    {"AfterTheNewHookOnANewThread", Phase::AfterTheNewHookOnANewThread},
};

INSTANTIATE_TEST_SUITE_P(Phases, WatchRestEndContract, ::testing::ValuesIn(kRestEnds),
                         [](const ::testing::TestParamInfo<RestEnd>& info) {
                           return std::string(info.param.name);
                         });

// Made while this thread does not take its messages: unknown to a take until
// it does.
TEST_F(WatchContract, AReportComesOnlyWhenTheThreadTakesItsMessages) {
  StartQuiet();
  const Hwnd frame = OpenFrame();
  const Hwnd other = OpenFrame("FakeOther");
  ASSERT_TRUE(frame && other);
  std::vector<Hwnd> noted;
  EXPECT_TRUE(Watch().Take(&noted));
  EXPECT_FALSE(Has(noted, frame)) << "noted before its report arrived";
  backend->TakeMessages();
  EXPECT_TRUE(Watch().Take(&noted));
  EXPECT_TRUE(Has(noted, frame));
  EXPECT_FALSE(Has(noted, other)) << "a class nobody watches";
  Watch().Take(&noted);
  EXPECT_FALSE(Has(noted, frame)) << "handed over once";
}

// A frame its program shows, then renames: where the platform reports it, the
// take after each hands the frame over saying which; where it does not
// (Wine), nothing. A plain Take hands over neither.
TEST_F(WatchContract, AShowAndANewCaptionAreHeardWhereThePlatformReportsThem) {
  const Hwnd frame = OpenFrame();
  ASSERT_TRUE(frame);
  StartQuiet();
  const bool reported = backend->ReportsShows();
  std::vector<WindowWatch::Noted> noted;
  const auto seen = [&]() -> int {
    const auto at = std::find_if(noted.begin(), noted.end(),
                                 [frame](const WindowWatch::Noted& n) { return n.h == frame; });
    return at == noted.end() ? 0 : at->seen;
  };
  ASSERT_TRUE(backend->Show(frame));
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(seen(), reported ? WindowWatch::kShown : 0);
  ASSERT_TRUE(backend->Rename(frame, "Startseite"));
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(seen(), reported ? WindowWatch::kRenamed : 0);
  ASSERT_TRUE(backend->Rename(frame, "Andere Seite"));
  backend->TakeMessages();
  std::vector<Hwnd> made;
  EXPECT_TRUE(Watch().Take(&made));
  EXPECT_FALSE(Has(made, frame));
}

// A show and a new caption that the platform reports (where it makes no
// report of its own, Wine, the program's own one) reach the take after each,
// as the creation's report does: handed over saying which, once each, for the
// watched classes only. A plain Take drops them.
TEST_F(WatchContract, AReportedShowAndANewCaptionAreHandedOverSayingWhich) {
  const Hwnd frame = OpenFrame();
  const Hwnd other = OpenFrame("FakeOther");
  ASSERT_TRUE(frame && other);
  StartQuiet();
  std::vector<WindowWatch::Noted> noted;
  ASSERT_TRUE(backend->ShowReported(frame));
  ASSERT_TRUE(backend->ShowReported(other));
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(Seen(noted, frame), 0) << "handed over before its report arrived";
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(Seen(noted, frame), WindowWatch::kShown);
  EXPECT_EQ(Seen(noted, other), 0) << "a class nobody watches";
  ASSERT_TRUE(backend->RenameReported(frame, "Startseite", 1));
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(Seen(noted, frame), WindowWatch::kRenamed);
  ASSERT_TRUE(backend->RenameReported(frame, "Andere Seite", 1));
  backend->TakeMessages();
  std::vector<Hwnd> made;
  EXPECT_TRUE(Watch().Take(&made));
  EXPECT_FALSE(Has(made, frame)) << "a plain take hands over made windows only";
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(Seen(noted, frame), 0) << "dropped by the plain take";

  const Hwnd late = OpenFrame();
  ASSERT_TRUE(late);
  ASSERT_TRUE(backend->ShowReported(late));
  ASSERT_TRUE(backend->RenameReported(late, "Neu", 2));
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  EXPECT_EQ(Seen(noted, late), WindowWatch::kMade | WindowWatch::kShown | WindowWatch::kRenamed);
  EXPECT_EQ(std::count_if(noted.begin(), noted.end(),
                          [late](const WindowWatch::Noted& n) { return n.h == late; }),
            1)
      << "handed over once";
}

// Shown and renamed by its program right after its creation, before a take:
// the creation's report comes on every platform, those of the show and the
// caption only where the platform makes them.
TEST_F(WatchContract, AFrameShownAndRenamedAsItIsMadeIsNotedMadeWhereverTheRestIsReported) {
  StartQuiet();
  const Hwnd frame = OpenFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(backend->Show(frame));
  ASSERT_TRUE(backend->Rename(frame, "Startseite"));
  backend->TakeMessages();
  std::vector<WindowWatch::Noted> noted;
  EXPECT_TRUE(Watch().TakeNoted(&noted));
  const int seen = Seen(noted, frame);
  EXPECT_EQ(seen & WindowWatch::kMade, WindowWatch::kMade);
  EXPECT_EQ(seen & ~(WindowWatch::kMade | WindowWatch::kShown | WindowWatch::kRenamed), 0);
  if (!backend->ReportsShows()) {
    EXPECT_EQ(seen, WindowWatch::kMade)
        << "Wine 8 reports no show and no caption change, to a hook in context or out of it";
  }
}

// The reports of caption changes count against the cap as those of
// creations do: beyond kReportsMax between two takes the take is incomplete,
// and the next, with nothing lost, complete again. A burst is no flood.
TEST_F(WatchContract, ReportedCaptionChangesBeyondTheCapMakeATakeIncomplete) {
  const Hwnd frame = OpenFrame();
  ASSERT_TRUE(frame);
  StartQuiet();
  ASSERT_TRUE(backend->RenameReported(frame, "Startseite", WindowWatch::kReportsMax + 1));
  backend->TakeMessages();
  std::vector<WindowWatch::Noted> noted;
  EXPECT_FALSE(Watch().TakeNoted(&noted)) << "more than kept";
  EXPECT_TRUE(Watch().Hooked());
  backend->TakeMessages();
  EXPECT_TRUE(Watch().TakeNoted(&noted));
}

// Beyond kNotedMax windows between two takes a take cannot hand them all
// over, and says so; the next take, with nothing lost, is complete again.
TEST_F(WatchContract, MoreWindowsThanATakeHoldsMakeItIncomplete) {
  StartQuiet();
  // Room for the reports of other programs' windows made meanwhile (Wine's
  // task bar makes a button for each).
  const int count = WindowWatch::kNotedMax + 4;
  static_assert(2 * (WindowWatch::kNotedMax + 4) + 40 < WindowWatch::kReportsMax,
                "reports all kept");
  ASSERT_TRUE(backend->OpenMany(count, "IEFrame"));
  backend->TakeMessages();
  std::vector<Hwnd> noted;
  EXPECT_FALSE(Watch().Take(&noted));
  EXPECT_EQ(noted.size(), static_cast<std::size_t>(WindowWatch::kNotedMax));
  backend->TakeMessages();
  EXPECT_TRUE(Watch().Take(&noted));
  EXPECT_TRUE(Watch().Hooked());
}

// A burst of more reports than a take keeps makes that take incomplete, and
// is no flood: the watch stays hooked. (A flood is reports beyond the cap
// second after second; another program's churn must reach that rate, which a
// loaded machine's Wine may not, so the form's tests hold the rest.)
TEST_F(WatchContract, ABurstIsNoFlood) {
  StartQuiet();
  ASSERT_TRUE(backend->OpenMany(WindowWatch::kReportsMax + 1, "FakeOther"));
  backend->TakeMessages();
  std::vector<Hwnd> noted;
  EXPECT_FALSE(Watch().Take(&noted)) << "more than kept";
  EXPECT_TRUE(Watch().Hooked());
  const Hwnd frame = OpenFrame();
  backend->TakeMessages();
  EXPECT_TRUE(Watch().Take(&noted));
  EXPECT_TRUE(Has(noted, frame));
}

struct Below {
  const char* name;
  bool messageOnly;
  int levels;  // windows above the frame, the top-level (or message-only) one first
  bool beforeStart;
};

void PrintTo(const Below& c, std::ostream* os) { *os << c.name; }

class WatchBelowContract : public WatchContract, public ::testing::WithParamInterface<Below> {};

// A frame below another parent, at any depth, is tracked (made before the
// watch began, or after), and noted once its program puts it on the desktop,
// which Wine does not report.
TEST_P(WatchBelowContract, AFrameIsTrackedAndNotedOnceOnTheDesktop) {
  const Below& c = GetParam();
  const Hwnd parent = Chain(c.messageOnly, c.levels);
  ASSERT_TRUE(parent);
  Hwnd frame = c.beforeStart ? backend->OpenChild(parent, "IEFrame", true) : 0;
  const Hwnd pane = backend->OpenChild(parent, "FakePane", true);
  StartQuiet();
  if (!c.beforeStart) frame = backend->OpenChild(parent, "IEFrame", true);
  ASSERT_TRUE(frame && pane);
  backend->TakeMessages();
  std::vector<Hwnd> noted;
  Watch().Take(&noted);
  EXPECT_FALSE(Has(noted, frame)) << "not on the desktop yet";
  EXPECT_TRUE(Watch().WatchesBelow());

  ASSERT_TRUE(backend->PutOnDesktop(frame));
  EXPECT_TRUE(NotedWithin(frame, 3000));
  EXPECT_FALSE(Watch().WatchesBelow()) << "a pane of another class is not tracked";
}

const Below kBelow[] = {
    {"HostOneLevelBeforeStart", false, 1, true},
    {"HostTwoLevelsBeforeStart", false, 2, true},
    {"HostThreeLevelsBeforeStart", false, 3, true},
    {"HostThreeLevelsAfterStart", false, 3, false},
    {"MessageOnlyOneLevelAfterStart", true, 1, false},
    {"MessageOnlyTwoLevelsBeforeStart", true, 2, true},
    {"MessageOnlyThreeLevelsAfterStart", true, 3, false},
};

INSTANTIATE_TEST_SUITE_P(Depths, WatchBelowContract, ::testing::ValuesIn(kBelow),
                         [](const ::testing::TestParamInfo<Below>& info) {
                           return std::string(info.param.name);
                         });

// A tracked frame destroyed where it stood is let go within a few looks.
TEST_F(WatchContract, ATrackedFrameThatIsGoneIsLetGo) {
  const Hwnd frame = backend->OpenChild(Chain(false, 2), "IEFrame", true);
  ASSERT_TRUE(frame);
  StartQuiet();
  ASSERT_TRUE(Watch().WatchesBelow());
  ASSERT_TRUE(backend->Close(frame));
  std::vector<Hwnd> noted;
  for (int i = 0; i < 30 && Watch().WatchesBelow(); ++i) {
    backend->Pump(100);
    Watch().Take(&noted);
  }
  EXPECT_FALSE(Watch().WatchesBelow());
  EXPECT_FALSE(Has(noted, frame));
}

// Stopped, it notes and tracks nothing, and its takes say it may have missed
// anything; started again it finds what stands below other parents now.
TEST_F(WatchContract, StopForgetsAndStartFindsAgain) {
  const Hwnd below = backend->OpenChild(Chain(true, 2), "IEFrame", true);
  ASSERT_TRUE(below);
  StartQuiet();
  ASSERT_TRUE(Watch().WatchesBelow());
  Watch().Stop();
  EXPECT_FALSE(Watch().WatchesBelow());
  EXPECT_FALSE(Watch().Hooked());
  const Hwnd frame = OpenFrame();
  backend->TakeMessages();
  std::vector<Hwnd> noted;
  EXPECT_FALSE(Watch().Take(&noted));
  EXPECT_TRUE(noted.empty());
  ASSERT_TRUE(Watch().Start(kClasses));
  EXPECT_TRUE(Watch().WatchesBelow());
  backend->TakeMessages();
  Watch().Take(&noted);
  EXPECT_FALSE(Has(noted, frame)) << "made while stopped";
}

}  // namespace
}  // namespace wendax
