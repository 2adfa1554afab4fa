// Seam over the creation watch (an out-of-context event hook on Windows): it
// notes the top-level windows that any program creates or gives a new parent,
// so that automatic mode can sleep while nothing can have changed. A program
// may also make a window below a parent of its own (or the message-only
// parent) and move it onto the desktop later, which Wine does not report:
// the watch keeps an eye on such windows of the classes it is given.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

namespace wendax {

class WindowWatch {
 public:
  /// Told of each noted window, on the own thread, as it is noted.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnWindowNoted() = 0;
  };

  /// How many windows a watch keeps between two Take calls.
  static constexpr int kNotedMax = 64;

  virtual ~WindowWatch() = default;
  /// Starts noting windows from now on: each top-level window made or given
  /// a new parent, and each window of one of `classes` (ANSI names, any
  /// letter case) made below another parent, or standing there now, once it
  /// stands on the desktop. False when the platform cannot.
  virtual bool Start(const std::vector<std::string>& classes) = 0;
  /// Stops noting: forgets what it noted or kept an eye on; nothing is noted
  /// until the next Start.
  virtual void Stop() = 0;
  /// Hands over the windows noted since the last call (some may be gone
  /// again), having looked whether a window it keeps an eye on came onto
  /// the desktop. False when more were noted than the watch keeps: any
  /// window may then be new.
  virtual bool Take(std::vector<Hwnd>* windows) = 0;
  /// True while it keeps an eye on windows below another parent: only Take
  /// can tell when one of them comes onto the desktop.
  virtual bool Expecting() = 0;
  /// Who is told of each window noted from now on; nullptr: nobody.
  virtual void SetListener(Listener* listener) = 0;
};

}  // namespace wendax
