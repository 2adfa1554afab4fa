// Seam over the creation watch (an out-of-context event hook on Windows): it
// notes the windows of the watched classes that any program makes on the
// desktop or moves there, so that automatic mode can sleep while nothing can
// have changed. A program may also make such a window below a parent of its
// own (at any depth, or below the message-only parent) and move it onto the
// desktop later, which Wine does not report: the watch tracks those itself.
// Where the platform reports them (Windows), it also hears of such windows
// shown or given a new caption.
//
// Reports reach the watch only while the own thread takes its messages, so a
// walk may meet a window before its note. The hook's callback only queues
// the report; each Take reads what the reports name, a bounded amount.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace wendax {

class WindowWatch {
 public:
  /// Told, on the own thread, when the first report arrives after a Take.
  class Listener {
   public:
    virtual ~Listener() = default;
    /// The first report after a Take, and the start of a rest: a Take is due.
    virtual void OnWindowNoted() = 0;
  };

  /// Windows a Take hands over at most.
  static constexpr int kNotedMax = 64;
  /// Reports (windows made or moved, top-level or not, any class) kept
  /// between two Takes; beyond, the Take is incomplete. More than that in
  /// each of kFloodSeconds seconds in a row are a flood (another program
  /// making hundreds of windows a second, not a burst of a starting program
  /// or a session restore), where a wake-up for each event would cost more than
  /// walks at the timer's pace: the watch unhooks for kRestMs and meanwhile
  /// hands over, about once a second, every window of the classes it finds
  /// on the desktop. (A desktop with a task bar makes a button for each new
  /// top-level window: two reports each.)
  static constexpr int kReportsMax = 256;
  static constexpr int kFloodSeconds = 2;
  static constexpr std::uint32_t kRestMs = 10000;
  /// Hooked again after a rest, it goes on looking as while resting for at
  /// least kSettleMs, and until a report has come and no look has found a
  /// window its reports missed for that long (a platform may withhold the
  /// reports of a thread that ran through the rest for some seconds).
  static constexpr std::uint32_t kSettleMs = 10000;
  /// How often a Take looks on the desktop for the windows it tracks below
  /// other parents (or, resting, for any), and how many still there it asks
  /// about at each look.
  static constexpr std::uint32_t kLookMs = 750;
  static constexpr int kPruneSlice = 16;

  /// What the reports since the last take said of a window (bits).
  enum Seen : std::uint8_t { kMade = 1, kShown = 2, kRenamed = 4 };
  struct Noted {
    Hwnd h;
    std::uint8_t seen;  // Seen bits
  };

  virtual ~WindowWatch() = default;
  /// Starts noting windows of `classes` (ANSI names, any letter case): each
  /// made on the desktop or given it as parent, and each made below another
  /// parent or standing there now, once it stands on the desktop. False when
  /// the platform cannot.
  virtual bool Start(const std::vector<std::string>& classes) = 0;
  /// Unhooks and forgets what it noted or tracked; nothing is noted until
  /// the next Start.
  virtual void Stop() = 0;
  /// Hands over the windows noted since the last call (some may be gone
  /// again). False when it may have missed one: more reports or notes than
  /// it keeps, or unhooked for a flood. Any window may then be new.
  /// Shows and caption changes are not among them, and are dropped.
  virtual bool Take(std::vector<Hwnd>* windows) = 0;
  /// As Take, and also hands over the windows of the classes on the desktop
  /// that were shown or given a new caption since the last call, where the
  /// platform reports that (Windows does, Wine does not); each with what its
  /// reports said. A window a Take would hand over is kMade. The same cap
  /// and flood rules hold for all reports alike; the first of any kind after
  /// a take tells the listener.
  virtual bool TakeNoted(std::vector<Noted>* windows) {
    std::vector<Hwnd> made;
    const bool complete = Take(&made);
    windows->clear();
    for (Hwnd h : made) windows->push_back(Noted{h, kMade});
    return complete;
  }
  /// True while it tracks windows below other parents, or rests from a
  /// flood or settles after one (kSettleMs): only a Take can tell when one of
  /// them comes onto the desktop, or of a new window.
  virtual bool WatchesBelow() = 0;
  /// Who is told of reports from now on; nullptr: nobody.
  virtual void SetListener(Listener* listener) = 0;
};

}  // namespace wendax
