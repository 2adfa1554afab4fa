#include "browser/clsWendax.h"

#include <algorithm>

#include "browser/clsWindowList.h"

namespace wendax {

namespace {
// How long a window pushed to the bottom may take to come back up.
constexpr unsigned kSettleMs = 20;
}  // namespace

void clsWendax::Killer() {
  if (m_HandledCount < 1) return;
  std::vector<Hwnd> asked;  // asked to close by this walk
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const Hwnd h = cursor.hWnd();
    bool closed = false;
    if (IsBrowserWindow(cursor) && !cursor.Minimized()) {
      if (!IsHandled(h) && std::find(asked.begin(), asked.end(), h) == asked.end())
        closed = KillIfAdvert(cursor);
    }
    if (closed) asked.push_back(h);
    // Also from a window just asked to close.
    cursor.NextWindow();
    // A window gone under the cursor (one asked to close, or any other) ended
    // the walk early, and the cycle's pass would maximize the adverts below it
    // unjudged: the walk starts again instead, passing over the windows it
    // asked to close.
    if (cursor.hWnd() == 0 && (closed || Gone(h))) cursor.FirstWindow();
  }
}

void clsWendax::init() {
  registry_.RootKey(win::HKEY_LOCAL_MACHINE);
  m_IE5Titel = registry_.QueryString(L"Software\\Microsoft\\Internet Explorer\\Main",
                                     L"Window Title", L"");
  if (m_IE5Titel.empty()) m_IE5Titel = L"Internet Explorer";
}

void clsWendax::Maximize(bool inHintergrund) {
  // Watching from before the walk, so that no window made meanwhile is
  // missed; windows made before the watch get one more walk.
  bool again = false;
  if (!m_Watching)
    again = m_Watching = wm_.WatchNewWindows();
  else
    TakeNewWindows();  // an overflow is what this walk is for
  CheckWatched();
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  Hwnd last = 0;
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    const Kind kind = Classify(cursor);
    const Hwnd h = last = cursor.hWnd();
    if (kind == Kind::Browser && !cursor.Minimized()) {
      if (!IsHandled(h)) {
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
    } else if (kind != Kind::Other && !IsHandled(h)) {
      Watch(h);  // minimized, or not yet named as the browser
    }
    cursor.NextWindow();
  }
  // The walk did not reach the end of the Z-order: ended below a pushed
  // window, cut short by the bound, or its window vanished under it.
  if (cursor.hWnd() != 0 || (last != 0 && Gone(last))) again = true;
  m_Pending = again;
  // Those taken now need no more watching.
  m_Watched.erase(std::remove_if(m_Watched.begin(), m_Watched.end(),
                                 [this](Hwnd h) { return IsHandled(h); }),
                  m_Watched.end());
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
    wm_.SetWindowPos(h, win::HWND_BOTTOM, 0, 0, 0, 0,
                     win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE |
                         win::SWP_ASYNCWINDOWPOS);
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

// New windows of the browser classes are watched until a pass takes them, so
// a walk that ends early (a window vanished under it) cannot lose them.
bool clsWendax::HasWork() {
  if (!m_Watching || m_Pending || !TakeNewWindows()) return true;
  return CheckWatched();
}

bool clsWendax::CanWaitForNewWindows() {
  if (!m_Watching || m_Pending) return false;
  // Windows noted while the pass waited for an answer have woken nothing.
  if (!TakeNewWindows()) {
    m_Pending = true;
    return false;
  }
  return m_Watched.empty();
}

bool clsWendax::TakeNewWindows() {
  std::vector<Hwnd> made;
  const bool complete = wm_.TakeNewWindows(&made);
  clsWindowList cursor(wm_, text_);
  for (Hwnd h : made) {
    cursor.hWnd(h);
    // A window gone again has no class.
    if (Classify(cursor) != Kind::Other && !IsHandled(h)) Watch(h);
  }
  return complete;
}

bool clsWendax::CheckWatched() {
  bool ready = false;
  clsWindowList cursor(wm_, text_);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_Watched.size(); ++i) {
    const Hwnd h = m_Watched[i];
    cursor.hWnd(h);
    const Kind kind = Classify(cursor);
    if (kind == Kind::Other || IsHandled(h)) continue;
    m_Watched[kept++] = h;
    if (kind == Kind::Browser && !cursor.Minimized()) ready = true;
  }
  m_Watched.resize(kept);
  return ready;
}

void clsWendax::Watch(Hwnd h) {
  for (Hwnd w : m_Watched)
    if (w == h) return;
  m_Watched.push_back(h);
}

clsWendax::Kind clsWendax::Classify(const clsWindowList& cursor) const {
  const std::wstring cls = cursor.Class();
  const std::wstring caption = cursor.Caption();
  if (EqualsNoCase(text_, cls, L"IEFrame")) return Kind::Browser;
  if (!EqualsNoCase(text_, cls, L"CabinetWClass")) return Kind::Other;
  // An empty title would be found in every caption.
  if (!m_IE5Titel.empty() && ContainsNoCase(text_, caption, m_IE5Titel)) return Kind::Browser;
  return Kind::Renamable;
}

bool clsWendax::IsBrowserWindow(const clsWindowList& cursor) const {
  return Classify(cursor) == Kind::Browser;
}

// An advert is low, names an advert word, or is shown without a visible
// "WorkerA" child (the browser's content pane).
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
  wm_.PostMessageA(cursor.hWnd(), win::WM_CLOSE, 0, 0);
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

// By index, never by iterator: a nested pass may reallocate the list.
bool clsWendax::IsHandled(Hwnd h) const {
  for (std::int32_t i = 0; i < m_HandledCount; ++i)
    if (m_Handled[static_cast<std::size_t>(i)] == h) return true;
  return false;
}

bool clsWendax::HasVisibleWorker(Hwnd h) {
  clsWindowList cursor(wm_, text_);
  cursor.hWnd(h);
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps; ++step) {
    if (EqualsNoCase(text_, cursor.Class(), L"WorkerA") && cursor.Visible()) return true;
    cursor.NextWindow();
  }
  return false;
}

}  // namespace wendax
