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
  /// window whose caption does not name the browser yet, held, or not judged
  /// by the cycle's advert walk.
  virtual void WindowLeft(Hwnd h, BrowserClass cls) = 0;
  /// Whether an automatic cycle leaves this window, hidden, for now: it was
  /// made a moment ago and may show itself yet.
  virtual bool Holds(Hwnd h) = 0;
  /// complete: the walk reached the end of the Z-order.
  virtual void WalkEnded(bool complete) = 0;
};

/// What the walks of one automatic cycle share.
struct CycleNotes {
  bool judging = false;       // the advert walk ran
  std::vector<Hwnd> judged;   // the windows it judged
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

  /// The same walks as one automatic cycle makes them: a window held
  /// (PassObserver::Holds) is left, and, once the advert walk has judged,
  /// the maximize walk takes only the windows it judged; the rest wait for
  /// the next cycle, which judges them first.
  void Killer(CycleNotes* cycle);
  void Maximize(bool inHintergrund, CycleNotes* cycle);

  /// Whether a pass has maximized the window (it is left alone for good).
  bool IsHandled(Hwnd h) const;
  /// Who hears of each walk; nullptr: nobody.
  void SetObserver(PassObserver* observer) { observer_ = observer; }

 private:
  bool IsBrowserWindow(const clsWindowList& cursor) const;
  static bool Unjudged(const CycleNotes* cycle, Hwnd h);
  /// Whether the cycle leaves the window because it is held and hidden.
  bool Held(const CycleNotes* cycle, const clsWindowList& cursor) const;
  /// True when it asked the window to close.
  bool KillIfAdvert(clsWindowList& cursor);
  void AddHandled(Hwnd h);
  /// Whether the siblings from h on hold a visible "WorkerA" window.
  bool HasVisibleWorker(Hwnd h);
  /// Moves the window just maximized to the bottom of the Z-order.
  void PushToBottom(Hwnd h);
  /// Whether no visible window lies below it.
  bool AtBottom(Hwnd h) const;
  /// Whether the window no longer exists.
  bool Gone(Hwnd h) const;

  friend struct HandledListProbe;  // the tests' and benchmarks' view of the list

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

/// Read access to the handled list, for tests and benchmarks only.
struct HandledListProbe {
  static std::int32_t Count(const clsWendax& w) { return w.m_HandledCount; }
  static std::int32_t Capacity(const clsWendax& w) { return w.m_HandledCapacity; }
  static const std::vector<Hwnd>& List(const clsWendax& w) { return w.m_Handled; }
};

}  // namespace wendax
