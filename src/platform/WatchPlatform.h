// Seam under the creation watch's decisions: the hooks, and the few
// questions they ask of the platform about a window, each answered with one
// platform call (or one walk, for Below). The Win32 watch and the simulated
// desktop implement it; the composition root gives it to the watch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace wendax {

class WatchPlatform {
 public:
  /// Where its parent puts a window.
  enum class Place { Gone, Desktop, Below };

  /// What the platform reports of a window: made or given a new parent,
  /// shown, or given a new caption (the last two only where the platform
  /// reports them out of context: Windows does, Wine does not).
  enum class Event { Made, Shown, Renamed };

  /// Hears the hooks, on the own thread while it takes its messages.
  class Reports {
   public:
    virtual ~Reports() = default;
    /// A window, top-level or not, of any class.
    virtual void OnReport(Hwnd h, Event event) = 0;
  };

  virtual ~WatchPlatform() = default;
  /// Sets the hooks, which report to `reports` from now on; false when the
  /// platform cannot. Unhook takes them away; what they had queued is dropped.
  virtual bool Hook(Reports* reports) = 0;
  virtual void Unhook() = 0;
  /// The window's class name (GetClassNameA); 0 when it is gone.
  virtual int ClassOf(Hwnd h, char* buffer, int size) = 0;
  /// GetAncestor GA_PARENT: the desktop, another window, or none.
  virtual Place PlaceOf(Hwnd h) = 0;
  /// The top-level windows of that class (FindWindowExA on the desktop).
  virtual void OnDesktop(const std::string& cls, std::vector<Hwnd>* windows) = 0;
  /// Every window below another parent, at any depth: below top-level
  /// windows and below the message-only parent.
  virtual void Below(std::vector<Hwnd>* windows) = 0;
  /// The clock (GetTickCount).
  virtual std::uint32_t Clock() = 0;
};

}  // namespace wendax
