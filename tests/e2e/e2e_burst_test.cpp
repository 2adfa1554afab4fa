// Automatic mode when a program makes many windows at once, as a session
// restore does, or as a starting program does with its tool tips and menus:
// the creation watch cannot note them all, and a walk meets windows it has
// not heard of yet. Each browser window here is made hidden, with its page
// pane, and shown normal by its program a second later. The fake browser
// makes a burst's windows in one program, over a few threads, and each window
// keeps its own count of what was done to it.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace e2e {
namespace {

// Generous: a burst of 200 is made, shown and maximized in a few seconds.
constexpr DWORD kBurstDeadline = 30000;
// Making 200 windows takes a second or two, and many more on a loaded machine.
constexpr DWORD kMakeDeadline = 60000;

// One window of a burst, as the fake browser reports it.
struct Outcome {
  char state = '?';               // M maximized, N normal, I minimized, H hidden, G gone
  int maximized = 0;              // times it became maximized
  bool shown = false;             // by its program
  long shownAfterMs = -1;         // from its creation to that show
  bool zoomedHidden = false;      // maximized before its program showed it,
  long zoomedHiddenAfterMs = -1;  // this long after its creation
  int closes = 0;                 // WM_CLOSE received
  long paneAfterMs = -1;          // from its creation to its late pane
  long renamedAfterMs = -1;       // and to its late caption
};

std::vector<Outcome> ParseReport(const std::string& line) {
  std::vector<Outcome> result;
  const char* p = line.c_str();
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    Outcome o;
    o.state = *p++;
    char* end = nullptr;
    o.maximized = static_cast<int>(std::strtol(p, &end, 10));
    p = end;
    for (; *p && *p != ' '; ++p) {
      if (*p == 's') {
        o.shown = true;
        o.shownAfterMs = std::strtol(p + 1, &end, 10);
        p = end - 1;
      }
      if (*p == 'h') {
        o.zoomedHidden = true;
        o.zoomedHiddenAfterMs = std::strtol(p + 1, &end, 10);
        p = end - 1;
      }
      if (*p == 'c') {
        o.closes = static_cast<int>(std::strtol(p + 1, &end, 10));
        p = end - 1;
      }
      if (*p == 'p' || *p == 'r') {
        (*p == 'p' ? o.paneAfterMs : o.renamedAfterMs) = std::strtol(p + 1, &end, 10);
        p = end - 1;
      }
    }
    result.push_back(o);
  }
  return result;
}

std::string Describe(const Outcome& o) {
  std::string s(1, o.state);
  s += " maximized " + std::to_string(o.maximized);
  s += o.shown ? " shown after " + std::to_string(o.shownAfterMs) + " ms" : " not shown";
  if (o.zoomedHidden)
    s += ", maximized while hidden " + std::to_string(o.zoomedHiddenAfterMs) +
         " ms after it was made";
  if (o.closes) s += ", asked to close " + std::to_string(o.closes) + "x";
  if (o.paneAfterMs >= 0) s += ", its pane after " + std::to_string(o.paneAfterMs) + " ms";
  if (o.renamedAfterMs >= 0) s += ", renamed after " + std::to_string(o.renamedAfterMs) + " ms";
  return s;
}

// A browser window of a burst: hidden, shown normal by its program 1 s (or
// showAfter ms) after it was made.
std::string HiddenBrowser(const std::string& caption, int h = 400, bool worker = true,
                          int showAfter = 1000) {
  return "class=IEFrame caption=\"" + caption + "\" x=40 y=30 w=600 h=" + std::to_string(h) +
         " state=hidden showafter=" + std::to_string(showAfter) + (worker ? " worker=1" : "");
}

// Holds the thread of Wendax's window for as long as it lives: the creation
// events of what is made meanwhile reach Wendax together once it runs again,
// as when a burst comes while it walks the windows.
class ThreadHeld {
 public:
  explicit ThreadHeld(HWND wendax)
      : thread_(
            OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(wendax, nullptr))) {
    held_ = thread_ && SuspendThread(thread_) != static_cast<DWORD>(-1);
  }
  ~ThreadHeld() {
    if (held_) ResumeThread(thread_);
    if (thread_) CloseHandle(thread_);
  }
  ThreadHeld(const ThreadHeld&) = delete;
  ThreadHeld& operator=(const ThreadHeld&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE thread_;
  bool held_ = false;
};

class Bursts : public WendaxTest {
 protected:
  /// Adds n windows to the next burst.
  void Plan(const std::string& args, int n = 1) {
    ASSERT_EQ(Browser("plan n=" + std::to_string(n) + " " + args), "ok");
  }
  /// Makes the planned windows at once, with `whileBusy` while Wendax's
  /// thread is held; their number for Report.
  int Burst(bool whileBusy) {
    made_.clear();
    std::string answer;
    if (whileBusy) {
      ThreadHeld busy(wendax);
      if (!busy.held()) {
        ADD_FAILURE() << "cannot hold Wendax's thread";
        return -1;
      }
      answer = Browser("burst", kMakeDeadline);
    } else {
      answer = Browser("burst", kMakeDeadline);
    }
    char* end = nullptr;
    const long id = std::strtol(answer.c_str(), &end, 10);
    if (end == answer.c_str()) {
      ADD_FAILURE() << "fakebrowser burst: " << answer;
      return -1;
    }
    for (const char* p = end; *p;) {
      const long h = std::strtol(p, &end, 10);
      if (end == p) break;
      if (!h) ADD_FAILURE() << "a window of the burst was not made";
      made_.push_back(static_cast<HWND>(LongToHandle(h)));
      p = end;
    }
    return static_cast<int>(id);
  }
  /// When the i-th window of the last burst was made (ms after the first),
  /// and after its making when it was shown and first maximized (-1: not).
  std::string TimesOf(size_t i) {
    double made0 = 0, toplevel = 0, shown = -1, maximized = -1, made = 0;
    if (made_.empty() || i >= made_.size()) return "?";
    const std::string first = Browser("times " + std::to_string(HandleToLong(made_[0])));
    const std::string line = Browser("times " + std::to_string(HandleToLong(made_[i])));
    if (std::sscanf(first.c_str(), "toplevel=%*f shown=%*f maximized=%*f made=%lf", &made0) != 1 ||
        std::sscanf(line.c_str(), "toplevel=%lf shown=%lf maximized=%lf made=%lf", &toplevel,
                    &shown, &maximized, &made) != 4)
      return line;
    char text[128];
    std::snprintf(text, sizeof text, "made at %.0f ms, shown %.0f ms and maximized %.0f ms later",
                  made - made0, shown, maximized);
    return text;
  }
  std::vector<Outcome> Report(int burst) {
    return ParseReport(Browser("report " + std::to_string(burst)));
  }
  /// Waits until every window of the burst is past what Wendax may still do
  /// to it, as `settled` tells; the last report.
  template <class Settled>
  std::vector<Outcome> WaitSettled(int burst, Settled settled, DWORD deadline = kBurstDeadline) {
    std::vector<Outcome> last;
    probe::WaitUntil(
        [&] {
          last = Report(burst);
          if (last.empty()) return false;
          for (size_t i = 0; i < last.size(); ++i)
            if (!settled(i, last[i])) return false;
          return true;
        },
        deadline, [](DWORD) { probe::Pump(100); });
    return last;
  }
  std::vector<HWND> made_;  // the windows of the last burst

  /// A first browser window, taken: the advert closer acts only once a pass
  /// has taken one.
  void FirstWindowTaken() {
    HWND first = Open("class=IEFrame caption=\"Startseite\" x=20 y=40 w=500 h=400 worker=1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(first); }))
        << "the first window is never judged";
  }
};

// Once each has been shown and ends maximized, nothing more can change: one
// maximized while hidden, whose own show gave it its normal size back, has
// been maximized once more.
bool HeldItsTime(const Outcome& o);
bool ShownAndMaximized(size_t, const Outcome& o) {
  return o.shown && o.state == 'M' && o.maximized >= (HeldItsTime(o) ? 2 : 1);
}

// Wendax holds a hidden browser window for 2 s from when it first learns of
// it; windows it learns of together count from the first of them, whose note
// brings a tick a quarter of a second later: so a window made in that
// quarter is held a little less from its own creation. Each is shown by its
// program 1 s after its creation, but on a loaded machine some shows come
// later (behind the maximizes of the other windows of their thread); a window
// still hidden at the end of its hold is shown maximized, as the rule for
// windows that stay hidden says, and then its own show gives it its normal
// size back, and it is maximized once more. That is right only 2 s less that
// quarter or more after its creation (a little less, for the two programs'
// clocks and a tick that comes late).
bool HeldItsTime(const Outcome& o) { return o.zoomedHidden && o.zoomedHiddenAfterMs >= 1500; }

/// What becomes of a browser window that is no advert: maximized once,
/// never while hidden, or twice when its hold was over before its show; and
/// so it stays.
bool Taken(const Outcome& o) {
  const int times = HeldItsTime(o) ? 2 : 1;
  return o.state == 'M' && o.maximized == times && (HeldItsTime(o) || !o.zoomedHidden) && o.shown &&
         !o.closes;
}

/// What becomes of an advert: asked once to close, and gone.
bool Closed(const Outcome& o) {
  // One maximized at the end of its hold is judged no more.
  if (HeldItsTime(o)) return Taken(o);
  return o.state == 'G' && o.closes == 1 && !o.zoomedHidden;
}

struct Tally {
  int maximized = 0, normal = 0, zoomedHidden = 0, twice = 0, closed = 0, other = 0;
};

Tally Count(const std::vector<Outcome>& outcomes) {
  Tally t;
  for (const Outcome& o : outcomes) {
    if (o.state == 'M')
      ++t.maximized;
    else if (o.state == 'N')
      ++t.normal;
    else
      ++t.other;
    if (o.zoomedHidden) ++t.zoomedHidden;
    if (o.maximized > 1) ++t.twice;
    if (o.closes) ++t.closed;
  }
  return t;
}

/// How many were still hidden at the end of their hold; the first few are
/// named. A case where most were proves nothing.
int ShownLate(const std::vector<Outcome>& outcomes) {
  int late = 0;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    if (!HeldItsTime(outcomes[i])) continue;
    if (++late <= 3)
      std::printf("note: window %zu was shown late: %s\n", i, Describe(outcomes[i]).c_str());
  }
  if (late)
    std::printf("note: %d of %zu windows were shown after their hold\n", late, outcomes.size());
  return late;
}

void Print(const char* what, const std::vector<Outcome>& outcomes) {
  const Tally t = Count(outcomes);
  std::printf(
      "figures %s: windows=%zu maximized=%d normal=%d other=%d maximized_while_hidden=%d "
      "maximized_twice=%d asked_to_close=%d\n",
      what, outcomes.size(), t.maximized, t.normal, t.other, t.zoomedHidden, t.twice, t.closed);
}

struct Arrival {
  const char* name;
  bool whileBusy;  // made while Wendax's thread is held
};

void PrintTo(const Arrival& a, std::ostream* os) { *os << a.name; }

class SessionRestore : public Bursts, public testing::WithParamInterface<Arrival> {};

TEST_P(SessionRestore, TwoHundredHiddenWindowsAllEndMaximizedOnceNoneWhileHidden) {
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_TRUE(TicksPaused()) << "past the start-up walks, nothing is watched";
  Plan(HiddenBrowser("Wiederhergestellt"), 200);
  const int burst = Burst(GetParam().whileBusy);
  ASSERT_GE(burst, 0);
  const std::vector<Outcome> outcomes = WaitSettled(burst, ShownAndMaximized);
  ASSERT_EQ(outcomes.size(), 200u);
  Print((std::string("200 hidden, ") + GetParam().name).c_str(), outcomes);
  const Tally t = Count(outcomes);
  RecordProperty("ended_maximized", t.maximized);
  ASSERT_LT(ShownLate(outcomes), 150) << "most windows were shown too late to prove anything";
  for (size_t i = 0; i < outcomes.size(); ++i)
    EXPECT_TRUE(Taken(outcomes[i]))
        << "window " << i << " of 200: " << Describe(outcomes[i]) << "; " << TimesOf(i);
}

// A session restore whose program shows its windows when it gets to each,
// up to 5 s after their creation: most are still hidden when their hold
// ends and are shown maximized, and maximized once more after their
// program's own show; each ends maximized.
TEST_F(Bursts, TwoHundredShownUpToFiveSecondsLaterAllEndMaximized) {
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_TRUE(TicksPaused()) << "past the start-up walks, nothing is watched";
  for (int second = 1; second <= 5; ++second)
    Plan(HiddenBrowser("Wiederhergestellt " + std::to_string(second), 400, true, 1000 * second),
         40);
  const int burst = Burst(false);
  ASSERT_GE(burst, 0);
  const std::vector<Outcome> outcomes = WaitSettled(burst, ShownAndMaximized);
  ASSERT_EQ(outcomes.size(), 200u);
  Print("200 hidden, shown 1 to 5 s later", outcomes);
  RecordProperty("ended_maximized", Count(outcomes).maximized);
  EXPECT_GE(ShownLate(outcomes), 100) << "those shown 3 s or more later are shown after their hold";
  for (size_t i = 0; i < outcomes.size(); ++i)
    EXPECT_TRUE(Taken(outcomes[i]))
        << "window " << i << " of 200: " << Describe(outcomes[i]) << "; " << TimesOf(i);
}

INSTANTIATE_TEST_SUITE_P(Bursts, SessionRestore,
                         testing::Values(Arrival{"AsTheyCome", false},
                                         Arrival{"WhileWendaxIsBusy", true}),
                         [](const testing::TestParamInfo<Arrival>& info) {
                           return std::string(info.param.name);
                         });

// Any class counts against what the watch keeps between two of its takes.
// Made while Wendax is busy, so that all of a burst's creations reach it at
// once, whatever the speed of the machine.
TEST_F(Bursts, ABrowserWindowAfterSeventyOtherWindowsEndsMaximizedEachTime) {
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  ASSERT_TRUE(TicksPaused()) << "past the start-up walks, nothing is watched";
  std::vector<Outcome> browsers;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("burst " + std::to_string(round + 1));
    Plan("class=tooltips_class32 style=popup state=hidden w=200 h=20", 40);
    Plan("class=FakeMenuPopup style=popup state=hidden w=150 h=300", 30);
    Plan(HiddenBrowser("Nach dem Start " + std::to_string(round + 1)));
    const int burst = Burst(true);
    ASSERT_GE(burst, 0);
    const std::vector<Outcome> outcomes = WaitSettled(
        burst, [](size_t i, const Outcome& o) { return i < 70 || ShownAndMaximized(i, o); });
    ASSERT_EQ(outcomes.size(), 71u);
    for (size_t i = 0; i < 70; ++i)
      EXPECT_EQ(outcomes[i].maximized, 0) << "the other window " << i << " is no browser window";
    browsers.push_back(outcomes.back());
  }
  Print("browser window after 70 others, 5 bursts", browsers);
  ASSERT_LT(ShownLate(browsers), 4) << "most windows were shown too late to prove anything";
  for (size_t i = 0; i < browsers.size(); ++i)
    EXPECT_TRUE(Taken(browsers[i])) << "burst " << i + 1 << ": " << Describe(browsers[i]);
}

// A hidden window cannot yet be told from an advert: it has no visible page
// pane. Each is judged once its program has shown it. Made while Wendax is
// busy, as above.
TEST_F(Bursts, AmongHundredHiddenWindowsEveryAdvertIsAskedToCloseAndTheOthersMaximized) {
  SeedSetting(L"Killer", L"1");
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  FirstWindowTaken();
  ASSERT_TRUE(TicksPaused()) << "past the walks after it, nothing is watched";
  std::vector<bool> advert;
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5 == 2 ? i / 5 % 3 : -1) {
      case 0:
        Plan(HiddenBrowser("Angebot " + n, 150));  // low
        break;
      case 1:
        Plan(HiddenBrowser("Werbung " + n));
        break;
      case 2:
        Plan(HiddenBrowser("Leer " + n, 400, false));  // no page pane
        break;
      default:
        Plan(HiddenBrowser("Nachrichten " + n));
        break;
    }
    advert.push_back(i % 5 == 2);
  }
  const int burst = Burst(true);
  ASSERT_GE(burst, 0);
  // A window once maximized is never judged again.
  const std::vector<Outcome> outcomes = WaitSettled(burst, [&](size_t i, const Outcome& o) {
    return ShownAndMaximized(i, o) || (advert[i] && o.state == 'G');
  });
  ASSERT_EQ(outcomes.size(), 100u);
  std::vector<Outcome> adverts, others;
  for (size_t i = 0; i < outcomes.size(); ++i)
    (advert[i] ? adverts : others).push_back(outcomes[i]);
  Print("100 hidden, the adverts", adverts);
  Print("100 hidden, the others", others);
  RecordProperty("adverts_asked_to_close", Count(adverts).closed);
  RecordProperty("others_ended_maximized", Count(others).maximized);
  ASSERT_LT(ShownLate(outcomes), 75) << "most windows were shown too late to prove anything";
  for (size_t i = 0; i < outcomes.size(); ++i)
    EXPECT_TRUE(advert[i] ? Closed(outcomes[i]) : Taken(outcomes[i]))
        << (advert[i] ? "advert " : "window ") << i << ": " << Describe(outcomes[i]) << "; "
        << TimesOf(i);
}

// Browser windows that are complete only a while after their creation, a
// hundred of each kind, mixed, with the advert option on: none is taken for
// an advert, each ends maximized once, and an Explorer window never renamed
// stays as its program made it. Made while Wendax is busy, each is older than
// its wait when it is first judged; made as they come, many are judged
// younger.
enum class Late { ShownAtCreation, ShownAt500ms, PaneAt100ms, RenamedAt300ms, NeverRenamed };

std::string LateWindow(Late kind, int i) {
  const std::string n = std::to_string(i);
  const std::string place = " x=40 y=30 w=600 h=400";
  switch (kind) {
    case Late::ShownAtCreation:
      return "class=IEFrame caption=\"Sofort " + n + "\" worker=1" + place;
    case Late::ShownAt500ms:
      return "class=IEFrame caption=\"Geladen " + n + "\" state=hidden showafter=500 worker=1" +
             place;
    case Late::PaneAt100ms:
      return "class=IEFrame caption=\"Seite " + n + "\" paneafter=100" + place;
    case Late::RenamedAt300ms:
      return "class=CabinetWClass caption=\"Ordner " + n +
             "\" worker=1 renameafter=300 retitle=\"Seite " + n +
             " - Microsoft Internet Explorer\"" + place;
    case Late::NeverRenamed:
      break;
  }
  return "class=CabinetWClass caption=\"Dokumente " + n + "\"" + place;
}

struct LateArrival {
  const char* name;
  bool whileBusy;  // made while Wendax's thread is held
  bool paneLate;   // with the kind that is shown before it has its pane
};

void PrintTo(const LateArrival& a, std::ostream* os) { *os << a.name; }

class LateBurst : public Bursts, public testing::WithParamInterface<LateArrival> {};

TEST_P(LateBurst, EveryLateBrowserWindowEndsMaximizedOnceAndNoneIsTakenForAnAdvert) {
  SeedSetting(L"Killer", L"1");
  ASSERT_TRUE(StartWendaxTraced(L"auto"));
  FirstWindowTaken();
  ASSERT_TRUE(TicksPaused()) << "past the walks after it, nothing is watched";
  std::vector<Late> kinds;
  const int browserKinds = GetParam().paneLate ? 4 : 3;
  const int count = 105 * browserKinds;
  for (int i = 0; i < count; ++i) {
    Late kind = i % 21 == 20 ? Late::NeverRenamed : static_cast<Late>(i % 21 % browserKinds);
    if (!GetParam().paneLate && kind == Late::PaneAt100ms) kind = Late::RenamedAt300ms;
    Plan(LateWindow(kind, i));
    kinds.push_back(kind);
  }
  const int burst = Burst(GetParam().whileBusy);
  ASSERT_GE(burst, 0);
  // One closed is settled too: it fails below.
  std::vector<Outcome> outcomes = WaitSettled(burst, [&](size_t i, const Outcome& o) {
    return o.state == 'G' || (kinds[i] == Late::NeverRenamed ? o.shown : ShownAndMaximized(i, o));
  });
  ASSERT_EQ(outcomes.size(), kinds.size());
  // A pass that began after all that walks the Explorer windows once more.
  HWND witness = Open("class=IEFrame caption=\"Zeuge\" x=100 y=80 w=400 h=300 worker=1");
  ASSERT_TRUE(witness);
  ASSERT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(witness); }, kBurstDeadline));
  outcomes = Report(burst);
  ASSERT_EQ(outcomes.size(), kinds.size());
  std::vector<Outcome> browsers, explorers;
  for (size_t i = 0; i < outcomes.size(); ++i)
    (kinds[i] == Late::NeverRenamed ? explorers : browsers).push_back(outcomes[i]);
  const std::string what = std::to_string(count) + " late, " + GetParam().name;
  Print((what + ", browser windows").c_str(), browsers);
  Print((what + ", Explorer windows").c_str(), explorers);
  RecordProperty("ended_maximized", Count(browsers).maximized);
  ASSERT_LT(ShownLate(outcomes), 50) << "most windows were shown too late to prove anything";
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (kinds[i] == Late::NeverRenamed) {
      EXPECT_TRUE(o.state == 'N' && o.maximized == 0 && !o.closes)
          << "Explorer window " << i << ": " << Describe(o);
    } else {
      EXPECT_TRUE(Taken(o)) << "window " << i << " (kind " << static_cast<int>(kinds[i])
                            << "): " << Describe(o) << "; " << TimesOf(i);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bursts, LateBurst,
                         testing::Values(LateArrival{"AsTheyCome", false, false},
                                         LateArrival{"WhileWendaxIsBusy", true, true}),
                         [](const testing::TestParamInfo<LateArrival>& info) {
                           return std::string(info.param.name);
                         });

// ---- a window asked to close

struct CloseCase {
  const char* name;
  const char* how;  // fake browser arguments: how it answers WM_CLOSE
  bool stays;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class AskedToClose : public Bursts, public testing::WithParamInterface<CloseCase> {};

// The cycle that asks a window to close does not maximize it; one that is
// still there at a later cycle is maximized then, and never asked again.
// The ticks are told apart inside Wendax: each timer message its window
// handles starts one.
TEST_P(AskedToClose, IsNotMaximizedByTheCycleThatAsked) {
  const CloseCase& c = GetParam();
  SeedSetting(L"Killer", L"1");
  // A minimized browser window keeps the ticks coming.
  Open("class=IEFrame caption=\"Wartet\" x=20 y=40 w=500 h=400 state=min");
  ASSERT_TRUE(StartWendax(L"auto"));
  FirstWindowTaken();
  HWND advert = Open("class=IEFrame caption=\"Werbung\" x=60 y=40 w=500 h=400 worker=1 state=min " +
                     std::string(c.how));
  ASSERT_TRUE(advert);
  ASSERT_TRUE(probe::TraceRequests(wendax, advert));
  ShowWindow(advert, SW_SHOWNOACTIVATE);  // now a pass judges it
  const std::string id = std::to_string(HandleToLong(advert));
  probe::RequestTrace trace;
  auto done = [&] {
    trace = probe::ReadTrace(wendax);
    return trace.closes >= 1 && (c.stays ? trace.maximizes >= 1 : !IsWindow(advert));
  };
  EXPECT_TRUE(probe::WaitUntil(done, 10000)) << probe::Describe(probe::Inspect(advert));
  ASSERT_TRUE(trace.read);
  std::printf("figures %s: asked to close in tick %d, maximized %d times, first in tick %d\n",
              c.name, trace.closeTick, trace.maximizes, trace.maximizeTick);
  EXPECT_EQ(trace.closes, 1);
  if (trace.maximizes) {
    EXPECT_GT(trace.maximizeTick, trace.closeTick) << "maximized by the cycle that asked";
  }
  if (c.stays) {
    EXPECT_EQ(trace.maximizes, 1);
    EXPECT_TRUE(probe::Zoomed(advert));
    // Two more ticks, and it is not asked again.
    const int seen = trace.ticks;
    EXPECT_TRUE(probe::WaitUntil([&] { return probe::ReadTrace(wendax).ticks >= seen + 2; }))
        << "the ticks have stopped";
    trace = probe::ReadTrace(wendax);
    EXPECT_EQ(trace.closes, 1) << "asked again";
    EXPECT_EQ(trace.maximizes, 1);
    EXPECT_EQ(Browser("closes " + id), "wmclose=1");
    EXPECT_EQ(Browser("count " + id), "maximized=1");
  } else {
    EXPECT_TRUE(ClosedByRequest(advert));
  }
}

INSTANTIATE_TEST_SUITE_P(AdvertOption, AskedToClose,
                         testing::Values(CloseCase{"Refuses", "refuseclose=1", true},
                                         CloseCase{"GoesAtOnce", "", false},
                                         CloseCase{"GoesAMomentLater", "closedelay=100", false}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
