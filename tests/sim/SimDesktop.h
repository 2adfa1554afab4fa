// A simulated desktop behind the WindowManager seam: a desktop window whose
// children are the top-level windows in Z-order, each with class, caption,
// rectangle, show state, owner and children of its own. Close enough to
// Windows for what the logic relies on, and it records every call so tests can
// assert what was asked of it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/UserActs.h"
#include "platform/WindowManager.h"
#include "platform/WatchPlatform.h"

namespace wendax {

/// What a test says about a window it adds. Texts are ANSI bytes.
struct WindowDesc {
  static constexpr std::uint32_t kOtherProcess = 2000;

  WindowDesc() = default;
  WindowDesc(std::string windowClass, std::string windowCaption = std::string())
      : cls(std::move(windowClass)), caption(std::move(windowCaption)) {}

  WindowDesc& Size(int width, int height) {
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return *this;
  }
  WindowDesc& Hidden() {
    visible = false;
    return *this;
  }
  WindowDesc& Iconic() {
    minimized = true;
    return *this;
  }
  WindowDesc& Zoomed() {
    maximized = true;
    return *this;
  }
  WindowDesc& OnTop() {
    topmost = true;
    return *this;
  }
  WindowDesc& Hung() {
    hung = true;
    return *this;
  }
  WindowDesc& Process(std::uint32_t id) {
    pid = id;
    return *this;
  }
  WindowDesc& Instance(std::intptr_t module) {
    instance = module;
    return *this;
  }
  WindowDesc& RefusesClose() {
    closeOnWmClose = false;
    return *this;
  }
  /// Asks for this handle value, as the system does when it reuses handles.
  WindowDesc& Handle(Hwnd h) {
    handle = h;
    return *this;
  }

  std::string cls = "Window";
  std::string caption;
  Rect rect{100, 100, 900, 700};
  bool visible = true;
  bool minimized = false;
  /// Maximized, or (while minimized) restores to maximized.
  bool maximized = false;
  bool topmost = false;
  std::uint32_t pid = kOtherProcess;
  std::uint32_t tid = 0;  // 0: one thread per process
  std::intptr_t instance = 0x400000;
  /// The window's thread does not answer: SendMessageTimeout fails, a
  /// SetWindowPos on it would block the caller, and the asynchronous forms
  /// wait until it runs again.
  bool hung = false;
  /// Destroyed when it processes WM_CLOSE, as a browser window is.
  bool closeOnWmClose = true;
  Hwnd handle = 0;  // 0: a fresh handle
};

struct SimWindow : WindowDesc {
  Hwnd parent = 0;
  std::vector<Hwnd> children;  // Z-order, top first
  int closeMessages = 0;       // WM_CLOSE posted to it
  Rect restore;                // the normal rectangle while maximized
};

/// One platform call as it was made. a and b hold the arguments that tell
/// calls apart: GetWindow cmd; ShowWindowAsync cmdShow; SetWindowPos insertAfter and
/// flags; PostMessageA and SendMessageTimeoutA msg (and timeout).
struct SimCall {
  std::string name;
  Hwnd hwnd = 0;
  std::intptr_t a = 0, b = 0;
};

class SimDesktop : public WindowManager, public WatchPlatform, public UserActs {
 public:
  static constexpr std::uint32_t kOwnProcess = 1000;
  static constexpr Hwnd kDesktop = 0x10010;
  /// The parent of message-only windows, which are not top-level.
  static constexpr Hwnd kMessageParent = 0x1000e;

  SimDesktop();

  /// Adds a top-level window below those already there, so a test lists its
  /// windows top first (topmost ones stay above the others).
  Hwnd Add(const WindowDesc& desc);
  /// Adds a child of parent, below its existing children.
  Hwnd AddChild(Hwnd parent, const WindowDesc& desc);
  /// Destroys the window and its children; its handle may be given again.
  void Destroy(Hwnd h);
  /// Gives the window a new parent (kDesktop: it becomes top-level, at the
  /// top of its band), as another program's SetParent does.
  void SetParent(Hwnd h, Hwnd parent);
  bool Exists(Hwnd h) const { return windows_.count(h) != 0; }
  /// The window's state, for a test to read or change. Aborts on a handle that
  /// names no window (a fault in the test).
  SimWindow& Window(Hwnd h);
  /// Top-level windows, top first.
  const std::vector<Hwnd>& ZOrder() const { return windows_.at(kDesktop).children; }
  int ZIndex(Hwnd h) const;

  /// Lets the windows process the messages posted to them: a WM_CLOSE destroys
  /// a window that accepts closing. Time passing (Advance) does it too, as the
  /// other programs' threads run meanwhile; a posted message is never
  /// processed before PostMessageA returns unless SetDeliverAtOnce says so.
  void DeliverPosted();
  void SetDeliverAtOnce(bool atOnce) { deliverAtOnce_ = atOnce; }

  /// As on Wine: a window of another process that a show activates comes
  /// to the top only once its thread runs again, that is when it answers a
  /// sent message or when the test calls Settle().
  void SetActivationDeferred(bool deferred) { deferActivation_ = deferred; }
  /// Lets every window's thread finish what it was asked to do.
  void Settle();

  /// Hands the watch the reports of windows made or given a new parent since
  /// the last delivery, as the platform does while the watching thread takes
  /// its messages (the form's message loop, DoEvents, the turn before a
  /// tick): until then the watch knows nothing of them.
  void DeliverReports();
  /// Reports made and not yet delivered.
  std::size_t ReportsWaiting() const { return reports_.size(); }
  /// Whether the creation watch can start.
  void SetWatchAvailable(bool available) { watchAvailable_ = available; }
  /// Whether the watch notes a window given the desktop as its new parent
  /// (Windows does, Wine does not).
  void SetReportsReparenting(bool reports) { reportsReparenting_ = reports; }
  /// Whether the watch hears of a window shown or given a new caption
  /// (Windows reports both, Wine does not; off unless a test asks).
  void SetReportsShows(bool reports) { reportsShows_ = reports; }
  /// As a window's own program does: ShowWindow SW_SHOWNORMAL, and
  /// SetWindowText.
  void ProgramShows(Hwnd h);
  void ProgramRenames(Hwnd h, const std::string& caption);
  /// As a browser's program does a moment after it made its frame: gives it
  /// its visible page pane ("WorkerA"), reported as any child made.
  Hwnd ProgramAddsPane(Hwnd frame);
  /// As on Wine: once the hooks are set again after they were taken away, a
  /// thread that made windows before reports none of its new ones for ms.
  void SetStaleAfterRehook(unsigned ms) { staleMs_ = ms; }

  void SetKeyDown(int virtualKey, bool down) { keysDown_[virtualKey] = down; }
  /// The user presses a key or a mouse button, or turns the wheel, now:
  /// heard only while hearing.
  void UserInput() {
    if (!hearing_) return;
    lastInput_ = now_;
    acted_ = true;
  }
  /// Whether the user's acts are heard.
  bool Hearing() const { return hearing_; }
  /// Names are kept in Unicode, as Windows keeps them; a narrow one is read
  /// in the code page (Windows-1252). The A calls hand them out converted,
  /// '?' for what the code page lacks.
  void SetModuleName(std::intptr_t module, const std::wstring& path) { modules_[module] = path; }
  void SetModuleName(std::intptr_t module, const std::string& path);
  /// Puts a file (or, with kFileAttributeDirectory, a folder) on the disk;
  /// names are compared without regard to letter case, as on Windows (the
  /// letters SimText knows the case of).
  void AddFile(const std::wstring& path, std::uint32_t attributes = win::kFileAttributeNormal);
  void AddFile(const std::string& path, std::uint32_t attributes = win::kFileAttributeNormal);
  void SetScreen(int width, int height);

  /// Runs before each call is served, e.g. to let a window vanish just as
  /// it is read.
  void OnCall(std::function<void(const SimCall&)> hook) { onCall_ = std::move(hook); }
  /// A message another program sends the own window: the own thread handles
  /// it inside its next wait that answers sent messages (a SendMessageTimeout
  /// without SMTO_BLOCK, a pause once loaded, letting events run).
  void SendToOwn(std::function<void()> action) { sent_.push_back(std::move(action)); }
  /// Handles what was sent to the own window until then, in order.
  void AnswerSent();

  const std::vector<SimCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  /// Calls of that name (on hwnd, with first argument a, when given).
  int CallCount(const std::string& name) const;
  int CallCount(const std::string& name, Hwnd hwnd) const;
  int CallCount(const std::string& name, Hwnd hwnd, std::intptr_t a) const;
  /// Calls that would have waited on a hung window's thread.
  int BlockingCalls() const { return blocking_; }
  /// The clock: time passes only when a caller waits (an answer that does
  /// not come costs its whole timeout) or a test lets it pass. The windows
  /// process what was posted to them once time has passed.
  void Advance(unsigned ms);
  /// What GetTickCount would say, without recording a call.
  std::uint32_t Now() const { return now_; }

  // WindowManager
  Hwnd GetDesktopWindow() override;
  Hwnd GetWindow(Hwnd hwnd, unsigned cmd) override;
  int GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) override;
  int GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) override;
  bool GetWindowRect(Hwnd hwnd, Rect* rect) override;
  bool IsIconic(Hwnd hwnd) override;
  bool IsWindowVisible(Hwnd hwnd) override;
  bool IsZoomed(Hwnd hwnd) override;
  // UserActs
  bool Start() override {
    if (!hearing_) acted_ = false;
    hearing_ = true;
    return true;
  }
  void Stop() override { hearing_ = false; }
  bool ActedSince(std::uint32_t time) override {
    return !hearing_ || (acted_ && static_cast<std::int32_t>(lastInput_ - time) >= 0);
  }
  bool ShowWindowAsync(Hwnd hwnd, int cmdShow) override;
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                    unsigned flags) override;
  std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* processId) override;
  std::intptr_t GetWindowLongA(Hwnd hwnd, int index) override;
  bool PostMessageA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  bool SendMessageTimeoutA(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                           unsigned flags, unsigned timeoutMs, std::uintptr_t* result) override;
  std::int16_t GetKeyState(int virtualKey) override;
  std::uint32_t GetCurrentProcessId() override;
  std::uint32_t GetTickCount() override;
  std::uint32_t GetModuleFileNameA(std::intptr_t module, char* buffer, std::uint32_t size) override;
  std::uint32_t GetModuleFileNameW(std::intptr_t module, wchar_t* buffer,
                                   std::uint32_t size) override;
  std::uint32_t GetFileAttributesW(const wchar_t* fileName) override;

  // WatchPlatform: answered from this desktop (each question recorded as a
  // "WatchAsk", the clock as "WatchClock"); while hooked, a report is queued
  // for each window made or given a new parent, until DeliverReports.
  bool Hook(Reports* reports) override;
  void Unhook() override;
  int ClassOf(Hwnd h, char* buffer, int size) override;
  Place PlaceOf(Hwnd h) override;
  void OnDesktop(const std::string& cls, std::vector<Hwnd>* windows) override;
  void Below(std::vector<Hwnd>* windows) override;
  std::uint32_t Clock() override;

 private:
  SimWindow* Find(Hwnd h);
  void Record(const char* name, Hwnd h, std::intptr_t a = 0, std::intptr_t b = 0);
  /// True when a cross-thread call to h would wait on its hung thread.
  bool Blocks(Hwnd h);
  /// Moves h within its siblings: to index, or to the top of its band
  /// (topmost or not) for a top-level window when index is -1.
  void Place(SimWindow& w, int index);
  int TopOfBand(const SimWindow& w) const;
  bool Show(SimWindow& w, int cmdShow);
  bool Position(SimWindow& w, Hwnd insertAfter, int x, int y, int cx, int cy, unsigned flags);
  void RunQueued();
  void Activate(SimWindow& w);
  void FinishActivation(Hwnd h);
  static int CopyText(const std::string& text, char* buffer, int maxCount);

  std::map<Hwnd, SimWindow> windows_;
  std::vector<std::pair<Hwnd, unsigned>> posted_;
  std::vector<Hwnd> pendingActivation_;
  // Asynchronous calls waiting for a hung window's thread.
  struct Queued {
    Hwnd hwnd;
    bool show;    // ShowWindowAsync, else SetWindowPos (no move, no size)
    int command;  // cmdShow, or insertAfter
    unsigned flags;
  };
  std::vector<Queued> queued_;
  std::map<int, bool> keysDown_;
  std::uint32_t lastInput_ = 0;
  bool acted_ = false;  // since the hearing started
  bool hearing_ = false;
  std::map<std::intptr_t, std::wstring> modules_;
  std::map<std::wstring, std::uint32_t> files_;  // by the lower-case path
  std::vector<SimCall> calls_;
  std::function<void(const SimCall&)> onCall_;
  std::vector<std::function<void()>> sent_;
  Hwnd nextHandle_ = kDesktop + 2;
  int blocking_ = 0;
  std::uint32_t now_ = 1000000;
  bool deliverAtOnce_ = false;
  bool deferActivation_ = false;
  bool watchAvailable_ = true;
  bool reportsReparenting_ = true;
  bool hooked_ = false;
  bool everHooked_ = false;
  Reports* reportsTo_ = nullptr;
  std::vector<std::pair<Hwnd, Event>> reports_;  // not yet delivered
  bool reportsShows_ = false;
  // Threads (process and thread id) that made windows, and those whose copy
  // of the hooks is stale until staleUntil_.
  std::set<std::uint64_t> threadsRan_;
  std::set<std::uint64_t> staleThreads_;
  unsigned staleMs_ = 0;
  std::uint32_t staleUntil_ = 0;
  /// Whether the thread that made w reports it now.
  bool Reported(const SimWindow& w);
};

}  // namespace wendax
