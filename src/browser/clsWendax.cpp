#include "browser/clsWendax.h"

#include <algorithm>

#include "browser/BrowserRule.h"
#include "browser/clsWindowList.h"

namespace wendax {

namespace {
// How long a window pushed to the bottom may take to come back up.
constexpr unsigned kSettleMs = 20;
}  // namespace

bool CycleNotes::Has(const std::vector<Hwnd>& list, Hwnd h) {
  return std::binary_search(list.begin(), list.end(), h);
}

void CycleNotes::Add(std::vector<Hwnd>* list, Hwnd h) {
  const auto at = std::lower_bound(list->begin(), list->end(), h);
  if (at == list->end() || *at != h) list->insert(at, h);
}

void clsWendax::Killer() {
  CycleNotes alone;
  Killer(&alone);
}

void clsWendax::Killer(CycleNotes* cycle) {
  if (m_HandledCount < 1) return;
  cycle->judging = true;
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const Hwnd h = cursor.hWnd();
    bool closed = false;
    if (IsBrowserWindow(cursor) && !cursor.Minimized()) {
      if (!IsHandled(h) && !CycleNotes::Has(cycle->judged, h) && !Held(*cycle, cursor)) {
        CycleNotes::Add(&cycle->judged, h);
        // A window that stayed after it was asked is not asked again.
        if (!CycleNotes::Has(cycle->askedBefore, h)) closed = KillIfAdvert(cursor);
        if (closed) CycleNotes::Add(&cycle->asked, h);
      } else if (!IsHandled(h) && observer_ && !CycleNotes::Has(cycle->judged, h)) {
        observer_->Skipped(h, ClassOf(text_, cursor.Class()));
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

void clsWendax::Maximize(bool inHintergrund) { Maximize(inHintergrund, nullptr); }

void clsWendax::Maximize(bool inHintergrund, CycleNotes* cycle) {
  if (observer_) observer_->WalkStarts();
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  Hwnd last = 0;
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const BrowserClass cls = ClassOf(text_, cursor.Class());
    const BrowserKind kind = KindOf(text_, cls, cursor.Caption(), m_IE5Titel);
    const Hwnd h = last = cursor.hWnd();
    if (kind == BrowserKind::Browser && !cursor.Minimized()) {
      if (!IsHandled(h) && LeftByCycle(cycle, cursor)) {
        if (observer_) observer_->Skipped(h, cls);  // for the next cycle
      } else if (!IsHandled(h)) {
        // Nothing here waits on the window's thread: a window that hangs is
        // shown maximized once it runs again.
        cursor.ShowMaximized();
        // Recorded before the wait below, so that a pass nested in it (a
        // click handled meanwhile) leaves the window alone.
        AddHandled(h);
        if (inHintergrund) {
          PushToBottom(h);
          break;  // the walk ends below it, before the windows that may follow
        }
      }
    } else if (kind != BrowserKind::Other && !IsHandled(h)) {
      if (observer_) observer_->Skipped(h, cls);  // minimized, or not yet named
    }
    cursor.NextWindow();
  }
  // The walk did not reach the end of the Z-order when it ended below a
  // pushed window, was cut short by the bound, or its window vanished under it.
  const bool complete = cursor.hWnd() == 0 && (last == 0 || !Gone(last));
  if (observer_) observer_->WalkEnded(complete);
}

// The window's thread first carries out the maximize. The activation that
// brings is finished through the display server some milliseconds later and
// puts the window back on top (Wine), undoing a push made before: so the push
// comes after a pause, and again while the window keeps coming back up. All
// of it is the one wait of a pass, and it is bounded.
void clsWendax::PushToBottom(Hwnd h) {
  const std::uint32_t start = wm_.GetTickCount();
  const auto left = [&] {
    const std::uint32_t spent = wm_.GetTickCount() - start;
    return spent < kAnswerTimeoutMs ? kAnswerTimeoutMs - spent : 0u;
  };
  WaitForAnswer(wm_, h, left());
  do {
    ui_.Pause(std::min(kSettleMs, left()));
    // Without NOACTIVATE the push itself would activate it again.
    wm_.SetWindowPos(
        h, win::kHwndBottom, 0, 0, 0, 0,
        win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate | win::kSwpAsyncWindowPos);
    WaitForAnswer(wm_, h, left());
    ui_.Pause(std::min(kSettleMs, left()));
  } while (left() > 0 && !AtBottom(h));
}

bool clsWendax::AtBottom(Hwnd h) const {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  cursor.NextWindow();
  // The system's hidden helper windows may lie below it.
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    if (cursor.Visible()) return false;
    cursor.NextWindow();
  }
  return true;
}

bool clsWendax::Gone(Hwnd h) const {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  return cursor.Class().empty();  // every window has a class
}

// Only hidden windows are held: what shows itself is made.
bool clsWendax::Held(const CycleNotes& cycle, const clsWindowList& cursor) {
  return cycle.holding && !cursor.Visible() && !CycleNotes::Has(cycle.holdOver, cursor.hWnd());
}

// A window asked to close is given the time to go; one that became a browser
// window after the advert walk had passed it (restored, shown, renamed) would
// otherwise be maximized unjudged.
bool clsWendax::LeftByCycle(const CycleNotes* cycle, const clsWindowList& cursor) {
  if (!cycle) return false;
  const Hwnd h = cursor.hWnd();
  if (cycle->judging) return !CycleNotes::Has(cycle->judged, h) || CycleNotes::Has(cycle->asked, h);
  return Held(*cycle, cursor);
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
  // Handles are added once each, a few a minute at most; found at every walk.
  handledIndex_.insert(std::lower_bound(handledIndex_.begin(), handledIndex_.end(), h), h);
}

// The index holds exactly the handles of the list, so it answers as a search
// of the list would, in a few steps however long the run.
bool clsWendax::IsHandled(Hwnd h) const {
  return std::binary_search(handledIndex_.begin(), handledIndex_.end(), h);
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
