// The quiet ticks against the plain timer (a full cycle every 1000 ms), side
// by side on two simulated desktops that live through the same doings of
// other programs: windows made shown or hidden and shown later, made below a
// host or the message-only parent and put on the desktop (reported or not),
// moved away again, minimized and restored, renamed, destroyed, handles given
// again (also with bit 31 set), adverts, programs that place their window
// normal again right after it was maximized, and the user's restores and
// input. Whatever the plain timer maximizes or closes, the quiet ticks
// maximize or close too, and in time; a window its program placed normal
// again soon after it was maximized is maximized once more unless the user
// gave input meanwhile, no window is maximized twice otherwise, nor after
// the user restored it, and no window that is not an advert is closed.
//
// Generated sequences are seeded; a failure names its seed
// (WENDAX_DIFF_SEED=N runs that one alone, WENDAX_DIFF_SEEDS=N runs N). What a
// seed found becomes a case of the table below.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frmWendax_test.h"

namespace wendax {
namespace {

// ---- what other programs do

enum class Kind { Frame, NamedCabinet, Cabinet, Other };
enum class Advert { None, Low, Word, NoWorker };
enum class Where { Desktop, Host, MessageOnly };

struct Op {
  enum Type {
    Make,
    Show,
    Minimize,
    Restore,
    Rename,
    ToDesktop,
    Away,
    Destroy,
    UserRestore,  // the user gives the window its normal size back
    Input,        // the user types or moves the mouse elsewhere
  } type;
  std::uint32_t at;  // ms from the start of the run
  int id;            // the window, numbered in the order made
  // Make only:
  Kind kind = Kind::Frame;
  Advert advert = Advert::None;
  Where where = Where::Desktop;
  bool hidden = false, minimized = false;
  int reuse = -1;      // take the handle of this window, made before and gone
  Hwnd handle = 0;     // or ask for this one (bit 31 set)
  bool named = false;  // Rename: gains the browser's name, or loses it
  // Make: its program places it normal this long after it was first
  // maximized (-1: never).
  int placesAfter = -1;
  // Show, restore, rename: done while Wendax lets events run after asking a
  // window to close (its program runs meanwhile), so between the two walks
  // of a cycle. Make: done as a walk starts, which meets the window before
  // the watch is told of it. Within a second either way.
  bool midCycle = false;
};

struct Sequence {
  std::string name;
  bool reported = true;  // the platform reports re-parenting
  bool killer = false, bottom = false;
  bool sparse = false;
  std::vector<Op> ops{};
};

std::string Describe(const Op& op) {
  static const char* const types[] = {"make",      "show", "minimize", "restore",     "rename",
                                      "todesktop", "away", "destroy",  "userrestore", "input"};
  std::ostringstream s;
  s << op.at << "ms " << types[op.type] << " #" << op.id;
  if (op.type == Op::Make)
    s << " kind=" << static_cast<int>(op.kind) << " advert=" << static_cast<int>(op.advert)
      << " where=" << static_cast<int>(op.where) << (op.hidden ? " hidden" : "")
      << (op.minimized ? " minimized" : "") << (op.reuse >= 0 ? " reuse#" : "")
      << (op.reuse >= 0 ? std::to_string(op.reuse) : "") << (op.handle ? " bit31" : "")
      << (op.placesAfter >= 0 ? " places+" + std::to_string(op.placesAfter) : "");
  if (op.type == Op::Rename) s << (op.named ? " named" : " unnamed");
  return s.str();
}

Sequence Generate(std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Sequence seq;
  seq.name = "seed " + std::to_string(seed);
  seq.reported = pick(2) == 0;
  seq.killer = pick(3) != 0;
  seq.bottom = pick(4) == 0;
  // A desktop where the ticks can sleep: shown windows only, made on the
  // desktop or below a host and put there, long whiles between.
  seq.sparse = pick(5) == 0;
  std::uint32_t t = 0;
  int made = 0;
  std::vector<int> dead;
  std::vector<int> below;  // sparse: made below a host, not yet put on the desktop
  for (int n = 0; n < (seq.sparse ? 20 : 60); ++n) {
    // Now and then a quiet while, in which nothing wakes the ticks.
    t += 50 + static_cast<std::uint32_t>(seq.sparse     ? 1500 + pick(3000)
                                         : pick(6) == 0 ? 2500 + pick(1500)
                                                        : pick(1200));
    Op op{Op::Make, t, made};
    const int kind = made == 0 ? 0 : pick(14);
    if (seq.sparse) {
      if (kind < 6 || made < 3) {
        op.kind = pick(3) == 0 ? Kind::Other : Kind::Frame;
        op.where = pick(2) == 0 ? Where::Desktop : Where::Host;
        if (op.where == Where::Host) below.push_back(made);
        ++made;
      } else if (!below.empty() && pick(2) == 0) {
        const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(below.size())));
        op.id = below[i];
        op.type = Op::ToDesktop;
        below.erase(below.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        op.id = pick(made);
        op.type = pick(3) == 0 ? Op::Destroy : Op::Away;
      }
      seq.ops.push_back(op);
      continue;
    }
    if (kind < 6 || made < 3) {
      op.kind = static_cast<Kind>(pick(4));
      const int advert = pick(8);
      op.advert = advert < 5 ? Advert::None : static_cast<Advert>(advert - 4);
      const int where = pick(6);
      op.where = where < 4 ? Where::Desktop : where == 4 ? Where::Host : Where::MessageOnly;
      op.hidden = pick(4) == 0;
      op.minimized = !op.hidden && pick(6) == 0;
      if (!dead.empty() && pick(3) == 0) {
        op.reuse = dead[static_cast<std::size_t>(pick(static_cast<int>(dead.size())))];
      } else if (pick(5) == 0) {
        op.handle =
            static_cast<Hwnd>(0x80000000u | (static_cast<std::uint32_t>(pick(0x4000)) << 2));
      }
      op.midCycle = pick(4) == 0;
      // Mostly right after it, now and then past the time it is watched for.
      if (op.kind != Kind::Other && pick(6) == 0)
        op.placesAfter = pick(2) ? pick(3000) : pick(12000);
      // Often a program shows its hidden window as soon as it has loaded.
      if (op.hidden && pick(2) == 0) {
        Op show{Op::Show, t + 100 + static_cast<std::uint32_t>(pick(1400)), made};
        seq.ops.push_back(op);
        op = show;
      }
      ++made;
    } else {
      op.id = pick(made);
      op.type = static_cast<Op::Type>(1 + pick(9));
      op.named = pick(2) == 0;
      op.midCycle = seq.killer &&
                    (op.type == Op::Show || op.type == Op::Restore || op.type == Op::Rename) &&
                    pick(2) == 0;
      if (op.type == Op::Destroy) dead.push_back(op.id);
    }
    seq.ops.push_back(op);
  }
  // A session restore, or a program starting: hundreds of windows at once,
  // hidden browsers shown a second later, menus and tool tips, adverts.
  // (Pushing to the bottom, a pass takes one window: a burst is a backlog
  // taken one a tick on either side.)
  if (!seq.bottom && !seq.sparse && pick(3) == 0) {
    const std::uint32_t at = 500 + static_cast<std::uint32_t>(pick(static_cast<int>(t)));
    const int count = 100 + pick(201);
    for (int n = 0; n < count; ++n, ++made) {
      Op op{Op::Make, at, made};
      const int kind = pick(20);
      op.kind = kind < 12 ? Kind::Frame : kind < 13 ? Kind::NamedCabinet : Kind::Other;
      op.hidden = op.kind != Kind::Other && pick(5) != 0;
      if (seq.killer && op.kind != Kind::Other && pick(5) == 0)
        op.advert = static_cast<Advert>(1 + pick(3));
      seq.ops.push_back(op);
      if (op.hidden) {
        seq.ops.push_back(Op{Op::Show, at + 1000, op.id});
        seq.ops.back().midCycle = seq.killer && pick(4) == 0;
      }
    }
  }
  std::stable_sort(seq.ops.begin(), seq.ops.end(),
                   [](const Op& a, const Op& b) { return a.at < b.at; });
  // A window made as a walk starts is made at another time on each desktop:
  // only one its program leaves alone, and whose handle no later one takes.
  std::set<int> changed;
  for (const Op& op : seq.ops) {
    if (op.type != Op::Make) changed.insert(op.id);
    if (op.reuse >= 0) changed.insert(op.reuse);
  }
  for (Op& op : seq.ops)
    if (op.type == Op::Make && changed.count(op.id)) op.midCycle = false;
  return seq;
}

// ---- one desktop living through a sequence, with its own Wendax

// What the program promises: a hidden window is held up to 2 s, and while
// one is held, or after a window is noted, the next tick comes 250 ms later;
// a window its program places normal within 8 s of the maximize is
// maximized again within a tick, unless the user gave input since.
constexpr std::uint32_t kHoldMs = 2000, kSoonMs = 250, kPlacedAgainMs = 8000;

constexpr const char* kNamed = "Suche - Microsoft Internet Explorer";

struct Acted {
  std::vector<std::uint32_t> maximized, closed;
  bool Any() const { return !maximized.empty() || !closed.empty(); }
  std::uint32_t First() const {
    std::uint32_t t = UINT32_MAX;
    if (!maximized.empty()) t = maximized.front();
    if (!closed.empty() && closed.front() < t) t = closed.front();
    return t;
  }
};

// What became of each window on one desktop, in ms from the run's start.
struct Life {
  std::uint32_t made = 0, arrived = UINT32_MAX, shown = UINT32_MAX, gone = UINT32_MAX;
  std::vector<std::uint32_t> changes;  // by its program: minimized, restored, renamed, moved
  bool advert = false, madeHidden = false, reused = false;
  bool browser = false;  // made as a browser window
  bool renamed = false;
  Advert kind = Advert::None;
  bool handleTaken = false;  // an earlier window with this handle was maximized
  bool endsMaximized = false;
  std::vector<std::uint32_t> placed;        // normal again by its program, from maximized
  std::vector<std::uint32_t> userRestored;  // by the user, from maximized
  Acted acted;
  bool ChangedWithin(std::uint32_t from, std::uint32_t to) const {
    for (std::uint32_t t : changes)
      if (t + 1000 > from && t <= to) return true;
    return gone <= to;
  }
};

class Run {
 public:
  Run(const Sequence& seq, bool quiet) : seq_(seq) {
    start_ = w_.desk.Now();
    w_.desk.SetWatchAvailable(quiet);
    w_.desk.SetReportsReparenting(seq.reported);
    host_ = w_.desk.Add(WindowDesc("HostApp"));
    w_.form.Load();
    if (seq.killer) w_.form.ClickMenu(Ctl::oKiller);
    if (seq.bottom) w_.form.ClickMenu(Ctl::oBottom);
    // A browser window that is there first: the advert closer needs one handled.
    Make(Op{Op::Make, 0, -1});
    w_.desk.OnCall([this](const SimCall& c) { Record(c); });
    w_.form.ClickCheckBox();
  }

  void Play() {
    for (const Op& op : seq_.ops) {
      RunUntil(op.at);
      ApplyWaiting(1000);
      ApplyWaiting(1000, true);
      if (op.midCycle)
        waiting_.push_back(op);
      else
        Apply(op);
    }
    RunUntil(Elapsed() + 1000);
    ApplyWaiting(0);
    ApplyWaiting(0, true);
    RunUntil(Elapsed() + kPlacedAgainMs + 2000);
    for (auto& [id, life] : lives_) {
      if (life.gone == UINT32_MAX && !Alive(id)) life.gone = Elapsed();
      if (!Alive(id)) continue;
      const SimWindow& w = w_.desk.Window(handles_[id]);
      life.endsMaximized = w.maximized && !w.minimized && w.visible;
    }
  }

  const std::map<int, Life>& Lives() const { return lives_; }
  const std::vector<std::uint32_t>& Inputs() const { return inputs_; }

 private:
  std::uint32_t Elapsed() const { return w_.desk.Now() - start_; }
  /// Lets time pass up to `at`, the programs placing their windows normal
  /// when their time comes (within kStepMs: a placing is known only once
  /// the window was maximized).
  void RunUntil(std::uint32_t at) {
    constexpr std::uint32_t kStepMs = 50;
    while (Elapsed() < at) {
      std::uint32_t next = std::min(at, Elapsed() + kStepMs);
      for (const auto& [when, id] : placings_) next = std::max(Elapsed(), std::min(next, when));
      if (next > Elapsed()) w_.form.RunFor(next - Elapsed());
      std::vector<std::pair<std::uint32_t, int>> later;
      for (const auto& [when, id] : placings_) {
        if (when > Elapsed()) {
          later.emplace_back(when, id);
        } else if (Alive(id)) {
          SimWindow& w = w_.desk.Window(handles_[id]);
          if (w.maximized && !w.minimized && w.visible) {
            w.maximized = false;
            lives_[id].placed.push_back(Elapsed());
          }
        }
      }
      placings_.swap(later);
    }
  }
  bool Alive(int id) const {
    auto it = handles_.find(id);
    return it != handles_.end() && w_.desk.Exists(it->second) && owner_.at(it->second) == id;
  }

  /// The waiting changes (or makes) whose time has come, or that waited that long.
  void ApplyWaiting(std::uint32_t waited, bool makes = false) {
    std::vector<Op> now;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if ((it->type == Op::Make) == makes && it->at + waited <= Elapsed()) {
        now.push_back(*it);
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Op& op : now) Apply(op);
  }

  void Record(const SimCall& c) {
    if (c.name == "PostMessageA" && c.a == win::kWmClose) ApplyWaiting(0);
    if (c.name == "GetDesktopWindow") ApplyWaiting(0, true);
    auto it = owner_.find(c.hwnd);
    if (it == owner_.end() || !w_.desk.Exists(c.hwnd)) return;
    Life& life = lives_[it->second];
    if (c.name == "ShowWindowAsync" && c.a == win::kSwShowMaximized) {
      if (life.acted.maximized.empty() && placesAfter_.count(it->second))
        placings_.emplace_back(Elapsed() + placesAfter_[it->second], it->second);
      life.acted.maximized.push_back(Elapsed());
      taken_.insert(c.hwnd);
    } else if (c.name == "PostMessageA" && c.a == win::kWmClose)
      life.acted.closed.push_back(Elapsed());
  }

  void Make(const Op& op) {
    WindowDesc d(op.kind == Kind::Frame   ? "IEFrame"
                 : op.kind == Kind::Other ? "Notepad"
                                          : "CabinetWClass",
                 op.kind == Kind::NamedCabinet ? kNamed : "Seite");
    if (op.advert == Advert::Low) d.Size(800, 150);
    if (op.advert == Advert::Word) d.caption += " Werbung";
    if (op.hidden) d.Hidden();
    if (op.minimized) d.Iconic();
    if (op.reuse >= 0 && handles_.count(op.reuse) && !Alive(op.reuse)) d.Handle(handles_[op.reuse]);
    if (op.handle) d.Handle(op.handle);
    const Hwnd parent = op.where == Where::Host          ? host_
                        : op.where == Where::MessageOnly ? SimDesktop::kMessageParent
                                                         : SimDesktop::kDesktop;
    const Hwnd h = w_.desk.AddChild(parent, d);
    if (op.advert != Advert::NoWorker) w_.desk.AddChild(h, WindowDesc("WorkerA"));
    handles_[op.id] = h;
    owner_[h] = op.id;
    if (op.placesAfter >= 0) placesAfter_[op.id] = static_cast<std::uint32_t>(op.placesAfter);
    Life& life = lives_[op.id];
    life.handleTaken = taken_.count(h) != 0;
    life.made = Elapsed();
    life.madeHidden = op.hidden;
    life.reused = op.reuse >= 0 || op.handle != 0;
    life.browser = op.kind == Kind::Frame || op.kind == Kind::NamedCabinet;
    life.kind = op.advert;
    life.advert = op.advert != Advert::None;
    if (op.where == Where::Desktop) life.arrived = life.made;
    if (!op.hidden) life.shown = life.made;
  }

  void Apply(const Op& op) {
    if (op.type == Op::Make) return Make(op);
    if (op.type == Op::Input || op.type == Op::UserRestore) {
      w_.desk.UserInput();
      inputs_.push_back(Elapsed());
    }
    if (op.type == Op::Input || !Alive(op.id)) return;
    const Hwnd h = handles_[op.id];
    SimWindow& w = w_.desk.Window(h);
    Life& life = lives_[op.id];
    switch (op.type) {
      case Op::Show:  // as a program that has loaded shows its window: normal
        if (life.shown != UINT32_MAX) return;  // it was shown already
        if (w.maximized && !w.minimized) life.placed.push_back(Elapsed());
        w.visible = true;
        w.maximized = false;
        life.shown = Elapsed();
        return;  // what a held window waits for, not a change of course
      case Op::UserRestore:
        if (!w.maximized || w.minimized || !w.visible) return;
        w.maximized = false;
        life.userRestored.push_back(Elapsed());
        break;
      case Op::Minimize:
        w.minimized = true;
        break;
      case Op::Restore:
        w.minimized = false;
        break;
      case Op::Rename:
        if (w.cls != "CabinetWClass") return;
        w.caption = op.named ? kNamed : "C:\\";
        life.renamed = true;
        break;
      case Op::ToDesktop:  // what makes it one to take, not a change of course
        if (life.arrived == UINT32_MAX) life.arrived = Elapsed();
        if (w.parent == SimDesktop::kDesktop) return;
        w_.desk.SetParent(h, SimDesktop::kDesktop);
        return;
      case Op::Away:
        w_.desk.SetParent(h, host_);
        break;
      case Op::Destroy:
        w_.desk.Destroy(h);
        life.gone = Elapsed();
        break;
      case Op::Make:
      case Op::Input:
        break;
    }
    life.changes.push_back(Elapsed());
  }

  const Sequence& seq_;
  FormWorld w_;
  Hwnd host_ = 0;
  std::uint32_t start_ = 0;
  std::map<int, Hwnd> handles_;
  std::map<Hwnd, int> owner_;  // the window a handle names now
  std::map<int, Life> lives_;
  std::set<Hwnd> taken_;
  std::vector<Op> waiting_;                              // for the next close request
  std::map<int, std::uint32_t> placesAfter_;             // by window
  std::vector<std::pair<std::uint32_t, int>> placings_;  // when, which window
  std::vector<std::uint32_t> inputs_;                    // the user's
};

// ---- the comparison

bool InputWithin(const std::vector<std::uint32_t>& inputs, std::uint32_t from, std::uint32_t to) {
  return std::any_of(inputs.begin(), inputs.end(),
                     [&](std::uint32_t t) { return t > from && t <= to; });
}

// A window is maximized a second time only when its program placed it
// normal within kPlacedAgainMs of the first, with no input from the user in
// between, and then within retake; never a third time, and never after
// the user restored it. "" when all holds.
std::string Twice(const Life& life, const std::vector<std::uint32_t>& inputs,
                  std::uint32_t retake) {
  const std::vector<std::uint32_t>& m = life.acted.maximized;
  std::ostringstream fault;
  for (std::uint32_t restored : life.userRestored)
    if (!m.empty() && m.back() > restored)
      fault << "restored by the user at " << restored << " ms, maximized again at " << m.back()
            << " ms; ";
  if (m.size() > 2) fault << "maximized " << m.size() << " times; ";
  if (m.size() == 2) {
    const bool placed = std::any_of(life.placed.begin(), life.placed.end(), [&](std::uint32_t p) {
      return p >= m[0] && p < m[0] + kPlacedAgainMs && p <= m[1];
    });
    if (!placed || InputWithin(inputs, m[0], m[1]))
      fault << "maximized twice, at " << m[0] << " and " << m[1] << " ms; ";
  }
  // Placed normal by its program soon after the maximize, left alone by the
  // user and by its program: maximized again within a tick (and the time a
  // pushing pass waits), whatever else is going on.
  // (A window with the handle of one maximized before may be taken for it.)
  if (m.size() == 1 && life.gone == UINT32_MAX && !life.handleTaken)
    for (std::uint32_t p : life.placed) {
      const std::uint32_t due = p + retake;
      if (p >= m[0] && due < m[0] + kPlacedAgainMs && !InputWithin(inputs, m[0], due) &&
          !life.ChangedWithin(m[0], due))
        fault << "placed normal by its program at " << p << " ms, " << p - m[0]
              << " ms after its maximize, not maximized again; ";
    }
  return fault.str();
}

// Placed normal by its program with input from the user since its first
// maximize, or restored by the user: rightly left normal.
bool LeftToTheUser(const Life& life, const std::vector<std::uint32_t>& inputs,
                   std::uint32_t retake) {
  if (!life.userRestored.empty()) return true;
  if (life.acted.maximized.empty()) return false;
  const std::uint32_t first = life.acted.maximized.front();
  return std::any_of(life.placed.begin(), life.placed.end(),
                     [&](std::uint32_t p) { return InputWithin(inputs, first, p + retake); });
}

std::string Check(const Sequence& seq) {
  Run plain(seq, false), quiet(seq, true);
  plain.Play();
  quiet.Play();
  std::ostringstream faults;
  // How soon a window placed normal is maximized again: at the next tick,
  // and the pass's wait. (Pushing to the bottom, a pass takes one window.)
  const std::uint32_t retake = seq.bottom ? 3500 : 1500;
  for (const Run* run : {&plain, &quiet}) {
    const char* side = run == &plain ? " (plain timer)" : " (quiet ticks)";
    for (const auto& [id, life] : run->Lives()) {
      const Acted& a = life.acted;
      const std::string twice = Twice(life, run->Inputs(), retake);
      if (!twice.empty()) faults << "#" << id << " " << twice << side << "\n";
      if (a.closed.size() > 1) faults << "#" << id << " asked to close twice" << side << "\n";
      if (!a.closed.empty() && !life.advert)
        faults << "#" << id << " closed, not an advert" << side << "\n";
      // An advert by its height or caption is asked to close, never maximized
      // unjudged, once the first window is handled.
      if (seq.killer && life.browser && !life.reused && !life.renamed &&
          (life.kind == Advert::Low || life.kind == Advert::Word) && a.closed.empty() &&
          !a.maximized.empty())
        faults << "#" << id << " an advert, maximized at " << a.maximized.front()
               << " ms without being asked to close" << side << "\n";
      // One that stays after it was asked is maximized by a later cycle.
      if (!a.closed.empty() && !a.maximized.empty() &&
          a.maximized.front() < a.closed.front() + kSoonMs)
        faults << "#" << id << " asked to close at " << a.closed.front() << " ms and maximized at "
               << a.maximized.front() << " ms" << side << "\n";
      // The windows noted between two takes are held from the first of
      // those notes, which brings the take at most kSoonMs later.
      const std::uint32_t early = run == &quiet ? kSoonMs : 0;
      // Hidden and left alone: taken once its hold is over, by the tick that
      // comes next (ticks come every kSoonMs while a window is held); the
      // quiet ticks see it when it is made. (A pushing pass waits a little.)
      if (life.browser && life.madeHidden && !life.reused && !life.advert &&
          life.arrived == life.made && life.shown == UINT32_MAX &&
          !life.ChangedWithin(life.made, life.made + 3000)) {
        const std::uint32_t end = life.made + kHoldMs;
        if (!a.maximized.empty() && a.maximized.front() < end - early)
          faults << "#" << id << " maximized hidden at " << a.maximized.front()
                 << " ms, before its hold was over" << side << "\n";
        if (run == &quiet && !seq.bottom &&
            (a.maximized.empty() || a.maximized.front() >= end + kSoonMs))
          faults << "#" << id << " made hidden at " << life.made << " ms, still held at "
                 << end + kSoonMs << " ms" << side << "\n";
      }
      // Hidden from its first sight, and shown by its program before its
      // hold is over: never maximized while hidden. (A handle given again
      // cannot be told from the window that had it.)
      const std::uint32_t since = std::max(life.made, life.arrived);
      if (life.madeHidden && !life.reused && life.arrived != UINT32_MAX &&
          life.shown < since + kHoldMs - early && !a.maximized.empty() &&
          a.maximized.front() < life.shown && !life.ChangedWithin(since, life.shown))
        faults << "#" << id << " maximized at " << a.maximized.front()
               << " ms while hidden; its program showed it at " << life.shown << " ms" << side
               << "\n";
    }
  }
  for (const auto& [id, p] : plain.Lives()) {
    if (!p.acted.Any()) continue;
    const Life& q = quiet.Lives().at(id);
    // A handle once maximized stays handled: the quiet ticks, being quicker,
    // may have taken a window the plain timer never met, whose handle this
    // one got again.
    if (q.handleTaken && !p.handleTaken) continue;
    // The plain timer, told of no new window, may take one that got the
    // handle of a window it maximized just before for that window, placed
    // normal again.
    if (p.handleTaken) continue;
    const std::uint32_t tp = p.acted.First();
    // Taken hidden before a hold could end: the plain timer, told of no new
    // window, took it for the one that had its handle before.
    if (p.madeHidden && tp < p.shown && tp < std::max(p.made, p.arrived) + kHoldMs) continue;
    // Pushing to the bottom, a pass takes one window: the two sides may take
    // two windows in the other order, a cycle apart, each push waiting a little.
    // One shown while the advert closer let events run was shown at another
    // time on the other desktop, maybe after the advert walk had passed it:
    // then the next cycle takes it.
    const std::uint32_t from = p.madeHidden && tp >= p.shown && q.shown != UINT32_MAX
                                   ? std::max(tp, q.shown + kSoonMs)
                                   : tp;
    // One made as a walk started was made later on the desktop whose walk
    // started later: the time it took counts from there.
    const std::uint32_t made = q.made > p.made ? from + (q.made - p.made) : from;
    std::uint32_t due = made + (seq.bottom ? 2500 : 1000);
    // Put on the desktop from below a host: the watch looks for it at each
    // take, and a tick comes soon after it has found it.
    if (q.arrived > q.made && q.arrived != UINT32_MAX)
      due = std::max(due, q.arrived + 1000 + kSoonMs);
    // A window its program changed or closed meanwhile may rightly have been
    // met in another state by the one and the other.
    if (q.ChangedWithin(tp, due) || p.ChangedWithin(tp, due)) continue;
    // A program that shows its window once it has loaded undoes a maximize
    // of the hidden window: the plain timer, which sees it later, may still
    // hold it when it shows, after the quiet ticks' hold is over.
    const bool shownAfterHold = q.madeHidden && q.shown >= std::max(q.made, q.arrived) + kHoldMs;
    if (p.endsMaximized && !q.endsMaximized && q.acted.closed.empty() && !shownAfterHold &&
        !LeftToTheUser(q, quiet.Inputs(), retake))
      faults << "#" << id << " ends maximized under the plain timer, not under the quiet ticks\n";
    if (!q.acted.Any())
      faults << "#" << id << " taken by the plain timer at " << tp
             << " ms, never by the quiet ticks\n";
    else if (q.acted.First() > due)
      faults << "#" << id << " taken by the plain timer at " << tp << " ms, by the quiet ticks at "
             << q.acted.First() << " ms (due by " << due << ")\n";
  }
  if (faults.str().empty()) return "";
  std::ostringstream report;
  report << seq.name << (seq.reported ? ", re-parenting reported" : ", re-parenting unreported")
         << (seq.killer ? ", advert option" : "") << (seq.bottom ? ", push to bottom" : "")
         << (seq.sparse ? ", sparse" : "") << ":\n"
         << faults.str() << "sequence:\n";
  for (const Op& op : seq.ops) report << "  " << Describe(op) << "\n";
  return report.str();
}

// ---- sequences found, and hand-made ones

std::vector<Sequence> Table() {
  std::vector<Sequence> t;
  {
    Sequence s{"a browser put on the desktop from a host, unreported", false};
    s.ops.push_back(Op{Op::Make, 500, 0});
    s.ops.back().where = Where::Host;
    s.ops.push_back(Op{Op::ToDesktop, 3000, 0});
    t.push_back(s);
  }
  {
    // Made just after a tick of the plain timer, shown before its next one.
    Sequence s{"a browser shown 700 ms after it was made", true};
    s.ops.push_back(Op{Op::Make, 1100, 0});
    s.ops.back().hidden = true;
    s.ops.push_back(Op{Op::Show, 1800, 0});
    t.push_back(s);
  }
  {
    Sequence s{"an advert restored, and a handle with bit 31 given again", true, true};
    s.ops.push_back(Op{Op::Make, 300, 0});
    s.ops.back().minimized = true;
    s.ops.back().advert = Advert::Word;
    s.ops.back().handle = static_cast<Hwnd>(0x80001000u);
    s.ops.push_back(Op{Op::Restore, 1700, 0});
    s.ops.push_back(Op{Op::Destroy, 2600, 0});
    s.ops.push_back(Op{Op::Make, 2700, 1});
    s.ops.back().reuse = 0;
    t.push_back(s);
  }
  return t;
}

TEST(Differential, TableCases) {
  for (const Sequence& s : Table()) EXPECT_EQ(Check(s), "") << s.name;
}

TEST(Differential, GeneratedSequences) {
  std::vector<std::uint32_t> seeds;
  if (const char* one = std::getenv("WENDAX_DIFF_SEED")) {
    seeds.push_back(static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10)));
  } else {
    const char* many = std::getenv("WENDAX_DIFF_SEEDS");
    const std::uint32_t n =
        many ? static_cast<std::uint32_t>(std::strtoul(many, nullptr, 10)) : 300;
    for (std::uint32_t i = 1; i <= n; ++i) seeds.push_back(i);
  }
  int failed = 0;
  for (std::uint32_t seed : seeds) {
    const std::string fault = Check(Generate(seed));
    if (fault.empty()) continue;
    ADD_FAILURE() << fault;
    if (++failed == 3) break;  // the first few say enough
  }
  std::printf("differential: %zu seeds (1 to %u unless WENDAX_DIFF_SEED)\n", seeds.size(),
              seeds.empty() ? 0 : seeds.back());
}

}  // namespace
}  // namespace wendax
