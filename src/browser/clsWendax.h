// The browser-window object: knows the browser title, keeps the list of
// windows it has handled, and runs the maximize pass (and the advert closer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "browser/BrowserRule.h"
#include "platform/FormHost.h"
#include "platform/TextApi.h"
#include "platform/WindowManager.h"
#include "settings/basRegistry.h"

namespace wendax {

class clsWindowList;

/// What each walk of the maximize pass tells whoever plans the next one.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void WalkStarts() = 0;
  /// The walk met a browser window it had to leave: minimized, an Explorer
  /// window whose caption does not name the browser yet, or one the cycle's
  /// notes leave for now.
  virtual void Skipped(Hwnd h, BrowserClass cls) = 0;
  /// complete: the walk reached the end of the Z-order.
  virtual void WalkEnded(bool complete) = 0;
};

/// What the walks of one automatic cycle are told, and what they leave for
/// the next cycle. The lists are sorted.
struct CycleNotes {
  /// Hidden windows are held, neither judged nor maximized, except those in
  /// holdOver.
  bool holding = false;
  std::vector<Hwnd> holdOver;
  /// Asked to close by an earlier cycle and still there: maximized now,
  /// not asked again.
  std::vector<Hwnd> askedBefore;

  bool judging = false;      // the advert walk ran
  std::vector<Hwnd> judged;  // the windows it judged
  std::vector<Hwnd> asked;   // the windows it asked to close

  static bool Has(const std::vector<Hwnd>& list, Hwnd h);
  static void Add(std::vector<Hwnd>* list, Hwnd h);
};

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

  /// The same walks as one automatic cycle makes them, as its notes say: a
  /// hidden window is left unless its hold is over; once the advert walk has
  /// judged, the maximize walk takes only the windows it judged and did not
  /// ask to close. The rest wait for the next cycle.
  void Killer(CycleNotes* cycle);
  void Maximize(bool inHintergrund, CycleNotes* cycle);

  /// Whether a pass has maximized the window (it is left alone for good).
  bool IsHandled(Hwnd h) const;
  /// Who hears of each walk; nullptr: nobody.
  void SetObserver(PassObserver* observer) { observer_ = observer; }

 private:
  bool IsBrowserWindow(const clsWindowList& cursor) const;
  static bool Held(const CycleNotes& cycle, const clsWindowList& cursor);
  /// Whether the cycle's maximize walk leaves the window to the next cycle.
  static bool LeftByCycle(const CycleNotes* cycle, const clsWindowList& cursor);
  /// True when it asked the window to close.
  bool KillIfAdvert(clsWindowList& cursor);
  void AddHandled(Hwnd h);
  /// Whether the siblings from h on hold a visible worker pane.
  bool HasVisibleWorker(Hwnd h);
  /// "WorkerA" or "WorkerW", in any letter case.
  bool IsWorkerPane(const std::wstring& cls) const;
  /// Moves the window just maximized to the bottom of the Z-order.
  void PushToBottom(Hwnd h);
  /// Whether no visible window lies below it.
  bool AtBottom(Hwnd h) const;
  bool Gone(Hwnd h) const;

  friend struct HandledListProbe;

  WindowManager& wm_;
  basRegistry& registry_;
  const TextApi& text_;
  UiServices& ui_;
  PassObserver* observer_ = nullptr;
  // Widened from 16 bits so that recording never stops.
  std::int32_t m_HandledCount = 0;
  std::int32_t m_HandledCapacity = 0;
  std::vector<Hwnd> m_Handled;
  // The same handles, sorted, for the look-up of every walk. (A hash set
  // would bring the library's exception runtime into the program.)
  std::vector<Hwnd> handledIndex_;
};

/// Read access to the handled list from outside the class.
struct HandledListProbe {
  static std::int32_t Count(const clsWendax& w) { return w.m_HandledCount; }
  static std::int32_t Capacity(const clsWendax& w) { return w.m_HandledCapacity; }
  static const std::vector<Hwnd>& List(const clsWendax& w) { return w.m_Handled; }
};

}  // namespace wendax
