// The creation watch over a simulated desktop that reports shows and caption
// changes, as Windows does, or not, as Wine does: what a take hands over of
// them, and that they count as reports against the cap and the flood.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/SimDesktop.h"
#include "watch/WatchCore.h"

namespace wendax {
namespace {

struct Told : WindowWatch::Listener {
  void OnWindowNoted() override { ++count; }
  int count = 0;
};

struct ChangeCase {
  const char* name;
  bool reportsShows;  // the platform's
  bool rename;        // else a show
  const char* cls;
  bool below;  // below a hidden host, not on the desktop
  bool handed;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class WatchChange : public ::testing::TestWithParam<ChangeCase> {
 protected:
  SimDesktop desk;
  WatchCore watch{desk};
  Told told;
};

// A frame made hidden and taken, then shown or renamed by its program: the
// next take hands it over, saying which, where the platform reports it; a
// plain Take never does, and a window of another class or below a parent is
// not handed over.
TEST_P(WatchChange, AShowOrANewCaptionIsHandedOverWhereReported) {
  const ChangeCase& c = GetParam();
  desk.SetReportsShows(c.reportsShows);
  const Hwnd host = desk.Add(WindowDesc("Host").Hidden());
  ASSERT_TRUE(watch.Start({"IEFrame"}));
  watch.SetListener(&told);
  const Hwnd h = c.below ? desk.AddChild(host, WindowDesc(c.cls).Hidden())
                         : desk.Add(WindowDesc(c.cls).Hidden());
  desk.DeliverReports();
  std::vector<WindowWatch::Noted> noted;
  ASSERT_TRUE(watch.TakeNoted(&noted));
  told.count = 0;

  c.rename ? desk.ProgramRenames(h, "Startseite") : desk.ProgramShows(h);
  desk.DeliverReports();
  EXPECT_EQ(told.count, c.reportsShows ? 1 : 0) << "the listener";
  EXPECT_TRUE(watch.TakeNoted(&noted));
  const auto at = std::find_if(noted.begin(), noted.end(),
                               [h](const WindowWatch::Noted& n) { return n.h == h; });
  ASSERT_EQ(at != noted.end(), c.handed);
  if (c.handed) {
    EXPECT_EQ(at->seen, c.rename ? WindowWatch::kRenamed : WindowWatch::kShown);
  }

  desk.Window(h).visible = false;
  c.rename ? desk.ProgramRenames(h, "Andere") : desk.ProgramShows(h);
  desk.DeliverReports();
  std::vector<Hwnd> made;
  EXPECT_TRUE(watch.Take(&made));
  EXPECT_TRUE(made.empty()) << "a plain take hands over made windows only";
}

const ChangeCase kChanges[] = {
    {"ShownOnWindows", true, false, "IEFrame", false, true},
    {"RenamedOnWindows", true, true, "IEFrame", false, true},
    {"ShownOnWine", false, false, "IEFrame", false, false},
    {"RenamedOnWine", false, true, "IEFrame", false, false},
    {"OtherClassShown", true, false, "Notepad", false, false},
    {"OtherClassRenamed", true, true, "Notepad", false, false},
    {"BelowAParentRenamed", true, true, "IEFrame", true, false},
};

INSTANTIATE_TEST_SUITE_P(Reports, WatchChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           return std::string(info.param.name);
                         });

// A window made and shown before the take is handed over once, as made and
// shown; a Take hands it over as made.
TEST(WatchChanges, MadeAndShownBeforeATakeIsOneWindow) {
  SimDesktop desk;
  desk.SetReportsShows(true);
  WatchCore watch{desk};
  ASSERT_TRUE(watch.Start({"IEFrame"}));
  const Hwnd h = desk.Add(WindowDesc("IEFrame").Hidden());
  desk.ProgramShows(h);
  desk.ProgramRenames(h, "Startseite");
  desk.DeliverReports();
  std::vector<WindowWatch::Noted> noted;
  ASSERT_TRUE(watch.TakeNoted(&noted));
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].h, h);
  EXPECT_EQ(noted[0].seen, WindowWatch::kMade | WindowWatch::kShown | WindowWatch::kRenamed);
}

// Shows and caption changes are reports like any other: beyond the cap
// between two takes the take is incomplete, and beyond it in each of
// kFloodSeconds seconds the watch rests.
TEST(WatchChanges, CaptionChangesCountAgainstTheCapAndTheFlood) {
  SimDesktop desk;
  desk.SetReportsShows(true);
  WatchCore watch{desk};
  const Hwnd clock = desk.Add(WindowDesc("Clock"));
  ASSERT_TRUE(watch.Start({"IEFrame"}));
  std::vector<WindowWatch::Noted> noted;
  for (int second = 0; second < WindowWatch::kFloodSeconds; ++second) {
    ASSERT_TRUE(watch.Hooked()) << second;
    for (int i = 0; i <= WindowWatch::kReportsMax; ++i)
      desk.ProgramRenames(clock, std::to_string(i));
    desk.DeliverReports();
    EXPECT_FALSE(watch.TakeNoted(&noted)) << "more than kept";
    desk.Advance(1000);
  }
  EXPECT_FALSE(watch.Hooked()) << "a flood of caption changes rests the watch";
}

}  // namespace
}  // namespace wendax
