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

  // Read access for tests and benchmarks.
  std::int32_t HandledCount() const { return m_HandledCount; }
  std::int32_t HandledCapacity() const { return m_HandledCapacity; }

 private:
  bool IsBrowserWindow(const clsWindowList& cursor) const;
  void KillIfAdvert(clsWindowList& cursor);
  void AddHandled(Hwnd h);
  bool IsHandled(Hwnd h) const;
  /// Whether the siblings from h on hold a visible "WorkerA" window.
  bool HasVisibleWorker(Hwnd h);
  /// Whether the window's thread answers within a short time.
  bool Answers(Hwnd h);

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
