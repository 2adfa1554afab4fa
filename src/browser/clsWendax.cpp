#include "browser/clsWendax.h"

#include <algorithm>

#include "browser/BrowserRule.h"
#include "browser/PushDown.h"
#include "browser/clsWindowList.h"

namespace wendax {

void clsWendax::Killer() {
  CycleReport alone;
  Killer(CyclePlan{}, &alone);
}

void clsWendax::Killer(const CyclePlan& plan, CycleReport* report) {
  if (m_HandledCount < 1) return;
  report->judging = true;
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const Hwnd h = cursor.hWnd();
    bool closed = false;
    if (IsBrowserWindow(cursor) && !cursor.Minimized() && !IsHandled(h) &&
        !SortedHas(report->judged, h)) {
      if (Held(plan, cursor)) {
        Leave(report, h, ClassOf(text_, cursor.Class()));
      } else {
        SortedAdd(&report->judged, h);
        // A window that stayed after it was asked is not asked again.
        if (!SortedHas(plan.askedBefore, h)) closed = KillIfAdvert(cursor);
        if (closed) SortedAdd(&report->asked, h);
      }
    }
    // Also from a window just asked to close.
    cursor.NextWindow();
    // A window gone under the cursor (one asked to close, or any other) ended
    // the walk early, and the cycle's pass would maximize the adverts below it
    // unjudged: the walk starts again instead, passing over the windows it
    // has judged.
    if (cursor.hWnd() == 0 && (closed || Gone(h))) cursor.FirstWindow();
  }
}

void clsWendax::init() {
  registry_.RootKey(win::kHkeyLocalMachine);
  m_IE5Titel =
      registry_.QueryString(L"Software\\Microsoft\\Internet Explorer\\Main", L"Window Title", L"");
  if (m_IE5Titel.empty()) m_IE5Titel = L"Internet Explorer";
}

void clsWendax::Maximize(bool inHintergrund) { Maximize(inHintergrund, CyclePlan{}, nullptr); }

void clsWendax::Maximize(bool inHintergrund, const CyclePlan& plan, CycleReport* report) {
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  Hwnd last = 0;
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const BrowserClass cls = ClassOf(text_, cursor.Class());
    const BrowserKind kind = KindOf(text_, cls, cursor.Caption(), m_IE5Titel);
    const Hwnd h = last = cursor.hWnd();
    if (kind == BrowserKind::Browser && !cursor.Minimized()) {
      const bool handled = IsHandled(h);
      if (!handled && LeftByCycle(plan, report, cursor)) {
        Leave(report, h, cls);  // for the next cycle
      } else if (!handled || Again(plan, report, h)) {
        // Nothing here waits on the window's thread: a window that hangs is
        // shown maximized once it runs again.
        cursor.ShowMaximized();
        // Recorded before the wait below, so that a pass nested in it (a
        // click handled meanwhile) leaves the window alone.
        if (!handled) AddHandled(h);
        if (report) SortedAdd(&report->maximized, h);
        if (inHintergrund) {
          PushToBottom(wm_, text_, ui_, h);
          break;  // the walk ends below it, before the windows that may follow
        }
      }
    } else if (kind != BrowserKind::Other && report && !IsHandled(h)) {
      Leave(report, h, cls);  // minimized, or not yet named
    }
    cursor.NextWindow();
  }
  if (!report) return;
  report->walked = true;
  // The walk did not reach the end of the Z-order when it ended below a
  // pushed window, was cut short by the bound, or its window vanished under it.
  report->complete = cursor.hWnd() == 0 && (last == 0 || !Gone(last));
}

bool clsWendax::Gone(Hwnd h) const {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  return cursor.Class().empty();  // every window has a class
}

// Only hidden windows are held: what shows itself is made.
bool clsWendax::Held(const CyclePlan& plan, const clsWindowList& cursor) {
  return plan.holding && !cursor.Visible() && !SortedHas(plan.holdOver, cursor.hWnd());
}

// A window asked to close is given the time to go; one that became a browser
// window after the advert walk had passed it (restored, shown, renamed) would
// otherwise be maximized unjudged.
bool clsWendax::LeftByCycle(const CyclePlan& plan, const CycleReport* report,
                            const clsWindowList& cursor) {
  if (!report) return false;
  const Hwnd h = cursor.hWnd();
  if (report->judging) return !SortedHas(report->judged, h) || SortedHas(report->asked, h);
  return Held(plan, cursor);
}

void clsWendax::Leave(CycleReport* report, Hwnd h, BrowserClass cls) {
  if (report) report->left.push_back(MetWindow{h, cls, wm_.GetTickCount()});
}

// Once: a walk may meet a window twice when the Z-order changes under it.
bool clsWendax::Again(const CyclePlan& plan, const CycleReport* report, Hwnd h) {
  return report && SortedHas(plan.again, h) && !SortedHas(report->maximized, h);
}

bool clsWendax::IsBrowserWindow(const clsWindowList& cursor) const {
  const BrowserClass cls = ClassOf(text_, cursor.Class());  // the class first, then the caption
  return KindOf(text_, cls, cursor.Caption(), m_IE5Titel) == BrowserKind::Browser;
}

// An advert is low, names an advert word, or is shown without a visible
// worker pane (the frame's child that holds its bars and page).
bool clsWendax::KillIfAdvert(clsWindowList& cursor) {
  bool advert = cursor.Height() < 200.0f;
  if (!advert) {
    const std::wstring caption = cursor.Caption();
    advert = ContainsNoCase(text_, caption, L"werbung") || ContainsNoCase(text_, caption, L"opodo");
  }
  if (!advert) {
    // Both halves are always evaluated.
    const bool visible = cursor.Visible();
    const bool worker = HasVisibleWorker(cursor.Child());
    advert = visible && !worker;
  }
  if (!advert) return false;
  wm_.PostMessageA(cursor.hWnd(), win::kWmClose, 0, 0);
  ui_.Beep();
  // May run a whole Maximize pass, which can grow m_Handled.
  ui_.DoEvents();
  return true;
}

void clsWendax::AddHandled(Hwnd h) {
  if (m_HandledCount + 20 > m_HandledCapacity) {
    m_HandledCapacity = m_HandledCount + 30;
    m_Handled.resize(static_cast<std::size_t>(m_HandledCapacity) + 1);
  }
  m_Handled[static_cast<std::size_t>(m_HandledCount)] = h;
  ++m_HandledCount;
}

// Newest first: the windows still open are mostly the newest entries, the
// rest are windows closed long ago. The list holds each handle once, so the
// answer is that of a search from the oldest.
bool clsWendax::IsHandled(Hwnd h) const {
  for (std::int32_t i = m_HandledCount - 1; i >= 0; --i)
    if (m_Handled[static_cast<std::size_t>(i)] == h) return true;
  return false;
}

// The shell registers the pane's class as "WorkerA" in its ANSI builds and as
// "WorkerW" in its Unicode ones, which are those of NT-based Windows.
bool clsWendax::IsWorkerPane(const std::wstring& cls) const {
  return EqualsNoCase(text_, cls, L"WorkerA") || EqualsNoCase(text_, cls, L"WorkerW");
}

bool clsWendax::HasVisibleWorker(Hwnd h) {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    if (IsWorkerPane(cursor.Class()) && cursor.Visible()) return true;
    cursor.NextWindow();
  }
  return false;
}

}  // namespace wendax
