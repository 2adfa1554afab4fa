// The browser-window object: knows the browser title, keeps the list of
// windows it has handled, and runs the maximize pass (and the advert closer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FormHost.h"
#include "platform/TextApi.h"
#include "platform/WindowManager.h"
#include "settings/basRegistry.h"

namespace wendax {

class clsWindowList;

class clsWendax {
 public:
  clsWendax(WindowManager& wm, basRegistry& registry, const TextApi& text, UiServices& ui)
      : wm_(wm), registry_(registry), text_(text), ui_(ui) {}

  std::wstring m_IE5Titel;

  /// Closes new browser windows that look like advert pop-ups; does nothing
  /// while no window has been handled.
  void Killer();
  /// Reads the browser title; "Internet Explorer" when none is stored.
  void init();
  /// Shows every browser window not yet handled maximized, once; with
  /// inHintergrund also pushes it to the bottom of the Z-order.
  void Maximize(bool inHintergrund);
  std::wstring Titel() const { return m_IE5Titel; }
  /// False only when a pass now would find nothing to do: the last pass
  /// left no window unseen, and no window it could not take (minimized, or
  /// an Explorer window not yet named as the browser) nor any
  /// window of a browser class made since is one a pass would take now.
  /// Always true when the platform cannot watch for new windows.
  bool HasWork();
  /// True when only a window made from now on can give a pass work: nothing
  /// left unseen, no window to keep an eye on, none noted and not yet taken.
  /// The ticks may then wait for the platform to report a new window.
  bool CanWaitForNewWindows();

  // Read access for tests and benchmarks.
  std::int32_t HandledCount() const { return m_HandledCount; }
  std::int32_t HandledCapacity() const { return m_HandledCapacity; }

 private:
  // What the pass makes of a window: not a browser, a browser, or an
  // Explorer window whose caption may yet name the browser.
  enum class Kind { Other, Browser, Renamable };
  Kind Classify(const clsWindowList& cursor) const;
  bool IsBrowserWindow(const clsWindowList& cursor) const;
  /// Drops the watched windows that are gone, handled or of another class
  /// now; true when one of the rest is a window a pass would take.
  bool CheckWatched();
  /// Watches the new windows the platform noted; false when it could not
  /// note them all.
  bool TakeNewWindows();
  void Watch(Hwnd h);
  /// True when it asked the window to close.
  bool KillIfAdvert(clsWindowList& cursor);
  void AddHandled(Hwnd h);
  bool IsHandled(Hwnd h) const;
  /// Whether the siblings from h on hold a visible "WorkerA" window.
  bool HasVisibleWorker(Hwnd h);
  /// Moves the window just maximized to the bottom of the Z-order.
  void PushToBottom(Hwnd h);
  /// Whether no visible window lies below it.
  bool AtBottom(Hwnd h) const;
  /// Whether the window no longer exists.
  bool Gone(Hwnd h) const;

  WindowManager& wm_;
  basRegistry& registry_;
  const TextApi& text_;
  UiServices& ui_;
  // Widened from 16 bits so that recording never stops.
  std::int32_t m_HandledCount = 0;
  std::int32_t m_HandledCapacity = 0;
  std::vector<Hwnd> m_Handled;
  // For HasWork: whether new windows are watched for, whether the last pass
  // left windows unseen, and the windows it saw but had to leave.
  bool m_Watching = false;
  bool m_Pending = false;
  std::vector<Hwnd> m_Watched;
};

}  // namespace wendax
