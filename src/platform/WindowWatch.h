// Seam over the creation watch (an out-of-context event hook on Windows): it
// notes the top-level windows that any program creates or gives a new parent,
// so that automatic mode can sleep while nothing can have changed. Where the
// platform reports creations but not re-parenting (Wine), a window can become
// top-level unnoted: a sweep now and then finds those.
#pragma once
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

  virtual ~WindowWatch() = default;
  /// Starts noting windows from now on; false when the platform cannot.
  virtual bool Start() = 0;
  /// Hands over the windows noted since the last call (some may be gone
  /// again). False when more were noted than the watch keeps: any window may
  /// then be new.
  virtual bool Take(std::vector<Hwnd>* windows) = 0;
  /// Who is told of each window noted from now on; nullptr: nobody.
  virtual void SetListener(Listener* listener) = 0;
  /// True while a window may become top-level without a note: the platform
  /// has not shown yet that it reports re-parenting.
  virtual bool MissesWindows() = 0;
  /// Notes, without telling the listener, the top-level windows that came
  /// since the start or the last sweep.
  virtual void Sweep() = 0;
};

}  // namespace wendax
