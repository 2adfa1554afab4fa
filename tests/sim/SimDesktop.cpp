#include "sim/SimDesktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

#include "sim/SimText.h"

namespace wendax {

// What the simulation serves beyond the constants the logic uses (Types.h).
namespace {
constexpr unsigned kSwpNoZOrder = 0x0004;
constexpr unsigned kSwpShowWindow = 0x0040;
constexpr unsigned kSwpHideWindow = 0x0080;
constexpr unsigned kGwHwndFirst = 0, kGwHwndLast = 1, kGwHwndPrev = 3;
constexpr int kSwShowNoActivate = 4, kSwShow = 5, kSwShowMinNoActive = 7, kSwShowNa = 8,
              kSwShowDefault = 10, kSwForceMinimize = 11;
}  // namespace

SimDesktop::SimDesktop() {
  SimWindow desktop;
  desktop.cls = "#32769";
  desktop.rect = Rect{0, 0, 1024, 768};
  desktop.pid = 4;
  desktop.handle = kDesktop;
  windows_[kDesktop] = desktop;
  SimWindow messageParent;
  messageParent.cls = "Message";
  messageParent.visible = false;
  messageParent.handle = kMessageParent;
  windows_[kMessageParent] = messageParent;
  modules_[0] = L"C:\\Program Files\\Wendax\\wendax.exe";
  modules_[0x400000] = modules_[0];
}

void SimDesktop::SetScreen(int width, int height) {
  windows_[kDesktop].rect = Rect{0, 0, width, height};
}

Hwnd SimDesktop::Add(const WindowDesc& desc) { return AddChild(kDesktop, desc); }

Hwnd SimDesktop::AddChild(Hwnd parent, const WindowDesc& desc) {
  SimWindow* p = Find(parent);
  if (!p) return 0;
  Hwnd h = desc.handle;
  if (h == 0 || Exists(h)) {
    while (Exists(nextHandle_)) nextHandle_ += 2;
    h = nextHandle_;
    nextHandle_ += 2;
  }
  SimWindow w;
  static_cast<WindowDesc&>(w) = desc;
  w.handle = h;
  w.parent = parent;
  w.restore = w.rect;
  if (parent != kDesktop) w.topmost = false;
  windows_[h] = w;
  // Below its siblings, but a topmost window stays in the topmost band.
  std::vector<Hwnd>& siblings = windows_[parent].children;
  auto at = siblings.end();
  if (w.topmost)
    at = std::find_if(siblings.begin(), siblings.end(),
                      [this](Hwnd s) { return !windows_[s].topmost; });
  siblings.insert(at, h);
  if (Reported(w)) reports_.push_back({h, Event::Made});
  return h;
}

void SimDesktop::SetParent(Hwnd h, Hwnd parent) {
  SimWindow& w = Window(h);
  if (h == kDesktop || h == kMessageParent || !Find(parent) || w.parent == parent) return;
  std::vector<Hwnd>& old = windows_[w.parent].children;
  old.erase(std::remove(old.begin(), old.end(), h), old.end());
  w.parent = parent;
  if (parent != kDesktop) w.topmost = false;
  std::vector<Hwnd>& siblings = windows_[parent].children;
  siblings.insert(siblings.begin() + (parent == kDesktop ? TopOfBand(w) : 0), h);
  if (reportsReparenting_ && Reported(w)) reports_.push_back({h, Event::Made});
}

bool SimDesktop::Reported(const SimWindow& w) {
  const std::uint64_t thread = (static_cast<std::uint64_t>(w.pid) << 32) | w.tid;
  threadsRan_.insert(thread);
  if (!hooked_) return false;
  return !(staleThreads_.count(thread) && static_cast<std::int32_t>(staleUntil_ - now_) > 0);
}

void SimDesktop::ProgramShows(Hwnd h) { Show(Window(h), win::kSwShowNormal); }

void SimDesktop::ProgramRenames(Hwnd h, const std::string& caption) {
  SimWindow& w = Window(h);
  w.caption = caption;
  if (reportsShows_ && Reported(w)) reports_.push_back({h, Event::Renamed});
}

Hwnd SimDesktop::ProgramAddsPane(Hwnd frame) { return AddChild(frame, WindowDesc("WorkerA")); }

void SimDesktop::DeliverReports() {
  std::vector<std::pair<Hwnd, Event>> now;
  now.swap(reports_);
  for (const auto& report : now)
    if (hooked_ && reportsTo_) reportsTo_->OnReport(report.first, report.second);
}

void SimDesktop::Destroy(Hwnd h) {
  SimWindow* w = Find(h);
  if (!w || h == kDesktop || h == kMessageParent) return;
  const std::vector<Hwnd> children = w->children;
  for (Hwnd c : children) Destroy(c);
  std::vector<Hwnd>& siblings = windows_[w->parent].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
  windows_.erase(h);
}

SimWindow& SimDesktop::Window(Hwnd h) {
  SimWindow* w = Find(h);
  if (!w) {
    std::fprintf(stderr, "SimDesktop: no window %d\n", static_cast<int>(h));
    std::abort();
  }
  return *w;
}

int SimDesktop::ZIndex(Hwnd h) const {
  const std::vector<Hwnd>& z = ZOrder();
  auto it = std::find(z.begin(), z.end(), h);
  return it == z.end() ? -1 : static_cast<int>(it - z.begin());
}

void SimDesktop::Advance(unsigned ms) {
  now_ += ms;
  if (ms > 0) DeliverPosted();
}

void SimDesktop::DeliverPosted() {
  std::vector<std::pair<Hwnd, unsigned>> pending;
  pending.swap(posted_);
  for (const auto& message : pending) {
    SimWindow* w = Find(message.first);
    if (!w) continue;
    if (w->hung) {
      posted_.push_back(message);  // waits until its thread answers again
    } else if (message.second == win::kWmClose && w->closeOnWmClose) {
      Destroy(message.first);
    }
  }
}

int SimDesktop::CallCount(const std::string& name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [&](const SimCall& c) { return c.name == name; }));
}

int SimDesktop::CallCount(const std::string& name, Hwnd hwnd) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const SimCall& c) {
    return c.name == name && c.hwnd == hwnd;
  }));
}

int SimDesktop::CallCount(const std::string& name, Hwnd hwnd, std::intptr_t a) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const SimCall& c) {
    return c.name == name && c.hwnd == hwnd && c.a == a;
  }));
}

SimWindow* SimDesktop::Find(Hwnd h) {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

void SimDesktop::Record(const char* name, Hwnd h, std::intptr_t a, std::intptr_t b) {
  RunQueued();
  calls_.push_back(SimCall{name, h, a, b});
  if (onCall_) onCall_(calls_.back());
}

bool SimDesktop::Blocks(Hwnd h) {
  SimWindow* w = Find(h);
  if (!w || !w->hung) return false;
  ++blocking_;
  return true;
}

int SimDesktop::TopOfBand(const SimWindow& w) const {
  if (w.parent != kDesktop || w.topmost) return 0;
  int index = 0;
  for (Hwnd s : windows_.at(kDesktop).children) {
    if (s != w.handle && windows_.at(s).topmost) ++index;
  }
  return index;
}

void SimDesktop::Place(SimWindow& w, int index) {
  std::vector<Hwnd>& siblings = windows_[w.parent].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
  if (index < 0) index = TopOfBand(w);
  if (index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
  siblings.insert(siblings.begin() + index, w.handle);
}

void SimDesktop::Activate(SimWindow& w) {
  if (w.parent != kDesktop) return;
  if (deferActivation_ && w.pid != kOwnProcess) {
    pendingActivation_.push_back(w.handle);
  } else {
    Place(w, -1);
  }
}

void SimDesktop::FinishActivation(Hwnd h) {
  auto it = std::find(pendingActivation_.begin(), pendingActivation_.end(), h);
  if (it == pendingActivation_.end()) return;
  pendingActivation_.erase(it);
  if (SimWindow* w = Find(h)) Place(*w, -1);
}

// A window whose thread runs again carries out what it was asked
// asynchronously, in order; the queue of a window still hung waits.
void SimDesktop::RunQueued() {
  if (queued_.empty()) return;
  std::vector<Queued> waiting;
  std::vector<Queued> queue;
  queue.swap(queued_);
  for (const Queued& q : queue) {
    SimWindow* w = Find(q.hwnd);
    if (!w) continue;
    if (w->hung) {
      waiting.push_back(q);
    } else if (q.show) {
      Show(*w, q.command);
    } else {
      Position(*w, q.command, 0, 0, 0, 0, q.flags);
    }
  }
  waiting.insert(waiting.end(), queued_.begin(), queued_.end());
  queued_.swap(waiting);
}

void SimDesktop::Settle() {
  RunQueued();
  while (!pendingActivation_.empty()) FinishActivation(pendingActivation_.front());
  DeliverPosted();
}

int SimDesktop::CopyText(const std::string& text, char* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), maxCount - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

// --- WindowManager ---

Hwnd SimDesktop::GetDesktopWindow() {
  Record("GetDesktopWindow", 0);
  return kDesktop;
}

Hwnd SimDesktop::GetWindow(Hwnd hwnd, unsigned cmd) {
  Record("GetWindow", hwnd, cmd);
  SimWindow* w = Find(hwnd);
  if (!w) return 0;
  if (cmd == win::kGwChild) return w->children.empty() ? 0 : w->children.front();
  if (hwnd == kDesktop) return 0;
  const std::vector<Hwnd>& siblings = windows_[w->parent].children;
  const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case kGwHwndFirst:
      return siblings.front();
    case kGwHwndLast:
      return siblings.back();
    case win::kGwHwndNext:
      return it + 1 == siblings.end() ? 0 : *(it + 1);
    case kGwHwndPrev:
      return it == siblings.begin() ? 0 : *(it - 1);
    default:
      return 0;
  }
}

int SimDesktop::GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) {
  Record("GetWindowTextA", hwnd, maxCount);
  SimWindow* w = Find(hwnd);
  if (!w) {
    CopyText(std::string(), buffer, maxCount);
    return 0;
  }
  return CopyText(w->caption, buffer, maxCount);
}

int SimDesktop::GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) {
  Record("GetClassNameA", hwnd, maxCount);
  SimWindow* w = Find(hwnd);
  return w ? CopyText(w->cls, buffer, maxCount) : 0;
}

bool SimDesktop::GetWindowRect(Hwnd hwnd, Rect* rect) {
  Record("GetWindowRect", hwnd);
  SimWindow* w = Find(hwnd);
  if (!w || !rect) return false;
  *rect = w->rect;
  return true;
}

bool SimDesktop::IsIconic(Hwnd hwnd) {
  Record("IsIconic", hwnd);
  SimWindow* w = Find(hwnd);
  return w && w->minimized;
}

bool SimDesktop::IsWindowVisible(Hwnd hwnd) {
  Record("IsWindowVisible", hwnd);
  for (SimWindow* w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr) {
    if (!w->visible) return false;
    if (w->handle == kDesktop) return true;
  }
  return false;
}

bool SimDesktop::IsZoomed(Hwnd hwnd) {
  Record("IsZoomed", hwnd);
  SimWindow* w = Find(hwnd);
  return w && w->maximized && !w->minimized;
}

bool SimDesktop::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  Record("ShowWindowAsync", hwnd, cmdShow);
  SimWindow* w = Find(hwnd);
  if (!w) return false;
  if (w->hung) {
    queued_.push_back(Queued{hwnd, true, cmdShow, 0});
    return true;
  }
  Show(*w, cmdShow);
  return true;
}

bool SimDesktop::Show(SimWindow& window, int cmdShow) {
  SimWindow* w = &window;
  const bool wasVisible = w->visible;
  const bool wasMaximized = w->maximized;
  bool activates = true;
  switch (cmdShow) {
    case win::kSwHide:
      w->visible = false;
      return wasVisible;
    case win::kSwShowNormal:
    case kSwShowDefault:
      w->minimized = w->maximized = false;
      break;
    case win::kSwShowMaximized:
      w->minimized = false;
      w->maximized = true;
      break;
    case win::kSwShowMinimized:
    case win::kSwMinimize:
    case kSwShowMinNoActive:
    case kSwForceMinimize:
      w->minimized = true;
      activates = false;
      break;
    case win::kSwRestore:
      if (w->minimized)
        w->minimized = false;
      else
        w->maximized = false;
      break;
    case kSwShowNoActivate:
    case kSwShowNa:
      activates = false;
      break;
    case kSwShow:
    default:
      break;
  }
  w->visible = true;
  if (!wasVisible && reportsShows_ && Reported(*w)) reports_.push_back({w->handle, Event::Shown});
  // A maximized window fills the screen; restored, it gets its normal
  // rectangle back.
  if (w->parent == kDesktop && w->maximized != wasMaximized) {
    if (w->maximized) w->restore = w->rect;
    w->rect = w->maximized ? windows_[kDesktop].rect : w->restore;
  }
  if (activates) Activate(*w);
  return wasVisible;
}

bool SimDesktop::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                              unsigned flags) {
  Record("SetWindowPos", hwnd, insertAfter, flags);
  SimWindow* w = Find(hwnd);
  if (!w || hwnd == kDesktop) return false;
  if (flags & win::kSwpAsyncWindowPos) {
    if (w->hung) {
      queued_.push_back(Queued{hwnd, false, static_cast<int>(insertAfter), flags});
      return true;
    }
  } else if (Blocks(hwnd)) {
    return false;
  }
  return Position(*w, insertAfter, x, y, cx, cy, flags);
}

bool SimDesktop::Position(SimWindow& window, Hwnd insertAfter, int x, int y, int cx, int cy,
                          unsigned flags) {
  SimWindow* w = &window;
  const Hwnd hwnd = w->handle;
  if (!(flags & kSwpNoZOrder)) {
    const bool topLevel = w->parent == kDesktop;
    if (insertAfter == win::kHwndTopmost && topLevel) {
      w->topmost = true;
      Place(*w, 0);
    } else if (insertAfter == win::kHwndNoTopmost && topLevel) {
      if (w->topmost) {
        w->topmost = false;
        Place(*w, -1);
      }
    } else if (insertAfter == win::kHwndBottom) {
      w->topmost = false;
      Place(*w, static_cast<int>(windows_[w->parent].children.size()));
    } else if (insertAfter == win::kHwndTop) {
      Place(*w, topLevel ? -1 : 0);
    } else if (SimWindow* after = Find(insertAfter)) {
      if (after->parent == w->parent && after != w) {
        std::vector<Hwnd>& siblings = windows_[w->parent].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, hwnd);
      }
    }
  }
  if (!(flags & win::kSwpNoMove)) {
    w->rect.right += x - w->rect.left;
    w->rect.bottom += y - w->rect.top;
    w->rect.left = x;
    w->rect.top = y;
  }
  if (!(flags & win::kSwpNoSize)) {
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
  }
  if (flags & kSwpShowWindow) w->visible = true;
  if (flags & kSwpHideWindow) w->visible = false;
  // Without SWP_NOACTIVATE the window is activated, which brings it to the top
  // of its band whatever insertAfter said.
  if (!(flags & win::kSwpNoActivate)) Activate(*w);
  return true;
}

std::uint32_t SimDesktop::GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) {
  Record("GetWindowThreadProcessId", hwnd);
  SimWindow* w = Find(hwnd);
  if (!w) return 0;
  if (processId) *processId = w->pid;
  return w->tid ? w->tid : w->pid * 4;
}

std::intptr_t SimDesktop::GetWindowLongA(Hwnd hwnd, int index) {
  Record("GetWindowLongA", hwnd, index);
  SimWindow* w = Find(hwnd);
  if (!w) return 0;
  if (index == win::kGwlHinstance) return w->instance;
  if (index != win::kGwlStyle) return 0;
  // The system gives every top-level window WS_CLIPSIBLINGS.
  std::uint32_t style = w->parent == kDesktop ? win::kWsClipSiblings : 0;
  if (w->visible) style |= win::kWsVisible;
  if (w->minimized) style |= win::kWsMinimize;
  if (w->maximized && !w->minimized) style |= win::kWsMaximize;
  return static_cast<std::intptr_t>(style);
}

bool SimDesktop::PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t, std::intptr_t) {
  Record("PostMessageA", hwnd, msg);
  SimWindow* w = Find(hwnd);
  if (!w) return false;
  if (msg == win::kWmClose) ++w->closeMessages;
  posted_.emplace_back(hwnd, msg);
  if (deliverAtOnce_) DeliverPosted();
  return true;
}

void SimDesktop::AnswerSent() {
  std::vector<std::function<void()>> now;
  now.swap(sent_);
  for (auto& action : now) action();
}

bool SimDesktop::SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t, std::intptr_t,
                                     unsigned flags, unsigned timeoutMs, std::uintptr_t* result) {
  Record("SendMessageTimeoutA", hwnd, msg, timeoutMs);
  if (!(flags & win::kSmtoBlock)) AnswerSent();
  SimWindow* w = Find(hwnd);
  if (result) *result = 0;
  if (!w || w->hung) {
    now_ += timeoutMs;
    return false;
  }
  FinishActivation(hwnd);
  return true;
}

std::int16_t SimDesktop::GetKeyState(int virtualKey) {
  Record("GetKeyState", 0, virtualKey);
  auto it = keysDown_.find(virtualKey);
  return it != keysDown_.end() && it->second ? static_cast<std::int16_t>(-128) : 0;
}

std::uint32_t SimDesktop::GetCurrentProcessId() {
  Record("GetCurrentProcessId", 0);
  return kOwnProcess;
}

std::uint32_t SimDesktop::GetTickCount() {
  Record("GetTickCount", 0);
  return now_;
}

void SimDesktop::SetModuleName(std::intptr_t module, const std::string& path) {
  modules_[module] = SimText().FromAnsi(path);
}

// As on Windows XP and Wine, a name that does not fit fills the buffer
// without a NUL and the count is size (later Windows put a NUL at size-1).
std::uint32_t SimDesktop::GetModuleFileNameA(std::intptr_t module, char* buffer,
                                             std::uint32_t size) {
  Record("GetModuleFileNameA", 0, module);
  auto it = modules_.find(module);
  if (it == modules_.end() || !buffer || size == 0) return 0;
  const std::string name = SimText().ToAnsi(it->second);
  if (name.size() >= size) {
    std::memcpy(buffer, name.data(), size);
    return size;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<std::uint32_t>(name.size());
}

std::uint32_t SimDesktop::GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                             std::uint32_t size) {
  Record("GetModuleFileNameW", 0, module);
  auto it = modules_.find(module);
  if (it == modules_.end() || !buffer || size == 0) return 0;
  // Counted in UTF-16 units whatever the width of wchar_t here; a character
  // outside the BMP that would be cut in two is left out.
  std::uint32_t units = 0;
  std::size_t copied = 0;
  for (const wchar_t ch : it->second) {
    const std::uint32_t width = static_cast<std::uint32_t>(ch) > 0xFFFF ? 2 : 1;
    if (units + width > size) break;
    buffer[copied++] = ch;
    units += width;
  }
  if (copied < it->second.size() || units == size) return size;
  buffer[copied] = L'\0';
  return static_cast<std::uint32_t>(copied);
}

namespace {

// Windows compares file names without regard to letter case.
std::wstring FoldPath(const std::wstring& path) { return SimText().ToLower(path); }

}  // namespace

void SimDesktop::AddFile(const std::wstring& path, std::uint32_t attributes) {
  files_[FoldPath(path)] = attributes;
}

void SimDesktop::AddFile(const std::string& path, std::uint32_t attributes) {
  AddFile(SimText().FromAnsi(path), attributes);
}

std::uint32_t SimDesktop::GetFileAttributesW(const wchar_t* fileName) {
  Record("GetFileAttributesW", 0);
  if (!fileName) return win::kInvalidFileAttributes;
  auto it = files_.find(FoldPath(fileName));
  return it == files_.end() ? win::kInvalidFileAttributes : it->second;
}

bool SimDesktop::Hook(Reports* reports) {
  Record("WatchHook", 0);
  hooked_ = watchAvailable_;
  reportsTo_ = hooked_ ? reports : nullptr;
  if (hooked_ && everHooked_ && staleMs_ > 0) {
    staleThreads_ = threadsRan_;
    staleUntil_ = now_ + staleMs_;
  }
  everHooked_ = everHooked_ || hooked_;
  return hooked_;
}

void SimDesktop::Unhook() {
  Record("WatchUnhook", 0);
  hooked_ = false;
  reportsTo_ = nullptr;
  reports_.clear();
}

namespace {
bool SameClass(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

int SimDesktop::ClassOf(Hwnd h, char* buffer, int size) {
  Record("WatchAsk", h);
  const SimWindow* w = Find(h);
  return w ? CopyText(w->cls, buffer, size) : 0;
}

WatchPlatform::Place SimDesktop::PlaceOf(Hwnd h) {
  Record("WatchAsk", h);
  const SimWindow* w = Find(h);
  if (!w) return Place::Gone;
  return w->parent == kDesktop ? Place::Desktop : Place::Below;
}

// One question per window found and one that finds none, as FindWindowExA.
void SimDesktop::OnDesktop(const std::string& cls, std::vector<Hwnd>* windows) {
  Record("WatchAsk", 0);
  for (Hwnd h : ZOrder())
    if (SameClass(windows_.at(h).cls, cls)) {
      Record("WatchAsk", h);
      windows->push_back(h);
    }
}

void SimDesktop::Below(std::vector<Hwnd>* windows) {
  std::vector<Hwnd> parents(ZOrder());
  parents.push_back(kMessageParent);
  for (std::size_t i = 0; i < parents.size(); ++i)
    for (Hwnd c : windows_.at(parents[i]).children) {
      parents.push_back(c);
      windows->push_back(c);
    }
}

std::uint32_t SimDesktop::Clock() {
  Record("WatchClock", 0);
  return now_;
}

}  // namespace wendax
