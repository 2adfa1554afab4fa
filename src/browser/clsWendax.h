// The browser-window object: knows the browser title, keeps the list of
// windows it has handled, and runs the maximize pass (and the advert closer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "browser/BrowserRule.h"
#include "browser/Cycle.h"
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

  /// The same walks as one automatic cycle makes them, as its plan says: a
  /// hidden window is left unless its hold is over; once the advert walk has
  /// judged, the maximize walk takes only the windows it judged and did not
  /// ask to close. The rest wait for the next cycle; the report tells which.
  void Killer(const CyclePlan& plan, CycleReport* report);
  void Maximize(bool inHintergrund, const CyclePlan& plan, CycleReport* report);

  /// Whether a pass has maximized the window (it is left alone for good).
  bool IsHandled(Hwnd h) const;

 private:
  bool IsBrowserWindow(const clsWindowList& cursor) const;
  static bool Held(const CyclePlan& plan, const clsWindowList& cursor);
  /// Whether the cycle's maximize walk leaves the window to the next cycle.
  static bool LeftByCycle(const CyclePlan& plan, const CycleReport* report,
                          const clsWindowList& cursor);
  /// Tells the report of a browser window the walk leaves.
  void Leave(CycleReport* report, Hwnd h, BrowserClass cls);
  /// Whether the walk maximizes a handled window once more, as the plan says.
  static bool Again(const CyclePlan& plan, const CycleReport* report, Hwnd h);
  /// True when it asked the window to close.
  bool KillIfAdvert(clsWindowList& cursor);
  void AddHandled(Hwnd h);
  /// Whether the siblings from h on hold a visible worker pane.
  bool HasVisibleWorker(Hwnd h);
  /// "WorkerA" or "WorkerW", in any letter case.
  bool IsWorkerPane(const std::wstring& cls) const;
  bool Gone(Hwnd h) const;

  WindowManager& wm_;
  basRegistry& registry_;
  const TextApi& text_;
  UiServices& ui_;
  // Widened from 16 bits so that recording never stops.
  std::int32_t m_HandledCount = 0;
  std::int32_t m_HandledCapacity = 0;
  std::vector<Hwnd> m_Handled;
};

}  // namespace wendax
