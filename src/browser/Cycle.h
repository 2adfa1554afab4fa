// One automatic cycle as a value: what its walks are given before they start,
// and what they report of the windows they met.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "browser/BrowserRule.h"
#include "platform/Types.h"

namespace wendax {

/// Whether a sorted list holds h.
inline bool SortedHas(const std::vector<Hwnd>& list, Hwnd h) {
  return std::binary_search(list.begin(), list.end(), h);
}
/// Adds h to a sorted list that does not hold it yet.
inline void SortedAdd(std::vector<Hwnd>* list, Hwnd h) {
  const auto at = std::lower_bound(list->begin(), list->end(), h);
  if (at == list->end() || *at != h) list->insert(at, h);
}

/// A window a walk met, and when.
struct MetWindow {
  Hwnd h;
  BrowserClass cls;
  std::uint32_t at;
};

/// What the walks of a cycle are to do beyond the passes' rules. The lists
/// are sorted.
struct CyclePlan {
  /// Hidden windows are held, neither judged nor maximized, except those in
  /// holdOver.
  bool holding = false;
  std::vector<Hwnd> holdOver;
  /// Asked to close by an earlier cycle and still there: maximized now, not
  /// asked again.
  std::vector<Hwnd> askedBefore;
  /// Maximized by an earlier cycle, and placed normal again by its own
  /// program since: maximized once more.
  std::vector<Hwnd> again;
};

/// What the walks of a cycle met. The lists of handles are sorted.
struct CycleReport {
  bool judging = false;      // the advert walk ran
  std::vector<Hwnd> judged;  // the windows it judged
  std::vector<Hwnd> asked;   // the windows it asked to close
  /// Browser windows a walk had to leave: held, minimized, an Explorer window
  /// whose caption does not name the browser yet, or one the advert walk did
  /// not judge; in the order met.
  std::vector<MetWindow> left;
  std::vector<Hwnd> maximized;  // sorted
  bool walked = false;          // the maximize walk ran
  bool complete = false;        // ... and reached the end of the Z-order
};

}  // namespace wendax
