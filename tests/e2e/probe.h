// Drives wendax.exe from outside: finds its window, clicks its controls and
// menu items, reads texts, check marks and layout back, and reports the state
// of any window. Everything goes through window messages, except reading menus
// and tool tips, which Wine allows only inside the owning process: those run
// in a small agent DLL (probeagent.dll, next to the calling exe) that the probe
// loads into the target process.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "WaitUntil.h"

namespace probe {

// ---- waiting: WaitUntil polls with a deadline and answers this thread's
// messages meanwhile (Pump), as tests/common/WaitUntil.h says.

using testwait::Pump;
using testwait::WaitUntil;

// ---- any window

/// Top-level windows in Z-order, topmost first, hidden ones included.
std::vector<HWND> TopLevelWindows();
std::wstring Text(HWND hwnd);
std::wstring ClassName(HWND hwnd);
DWORD ProcessOf(HWND hwnd);
/// The first top-level window (in Z-order) of that class and caption; a null
/// class or caption matches any, pid 0 matches any process.
HWND FindTopLevel(const wchar_t* cls, const wchar_t* caption, DWORD pid = 0);

/// Waits (at most `ms`) until the window's thread has carried out what it was
/// asked before, such as the asynchronous show and move requests Wendax makes.
/// False when it did not answer in time.
bool Settled(HWND hwnd, DWORD ms = 2000);
/// IsZoomed once the window has settled.
bool Zoomed(HWND hwnd);

struct WindowInfo {
  bool exists = false;
  bool zoomed = false;
  bool iconic = false;
  bool visible = false;
  bool topmost = false;
  int z = -1;             // position among top-level windows, 0 = top
  int visibleBelow = -1;  // visible top-level windows below it
  RECT rect = {};         // outer rectangle, screen pixels
};
/// The window's state once it has settled.
WindowInfo Inspect(HWND hwnd);
/// One line for messages and the CLI, e.g. "maximized visible z=3 (0,0)-(1024,768)".
std::string Describe(const WindowInfo& info);

/// Asks for a close: WM_CLOSE, or WM_SYSCOMMAND with SC_CLOSE (the close box's
/// path). Posted, so a window that opens a dialog on close does not hold us.
void PostClose(HWND hwnd);
void PostSysClose(HWND hwnd);
/// The same, sent: returns once the window's program has handled it (or after
/// 10 s), so that a key held meanwhile is seen by the handler.
bool SendClose(HWND hwnd);
bool SendSysClose(HWND hwnd);

/// Whether the window's thread answers a message within `ms`.
bool Answers(HWND hwnd, DWORD ms = 250);
/// The user presses and releases a key no window acts on (F24): an act at
/// the keyboard, as a user's restore of a window comes with one.
bool UserAct();

/// Direct children in Z-order.
std::vector<HWND> Children(HWND parent);
/// The first direct child of that class (case ignored) with a non-empty text,
/// or null.
HWND FindChildWithText(HWND parent, const wchar_t* cls);

// ---- the Wendax window

/// The top-level window captioned exactly "Wendax" (of process `pid` when not 0).
HWND FindWendax(DWORD pid = 0);
/// Its command button and its check box (found by button style, not by text,
/// so they are found in either language).
HWND Button(HWND wendax);
HWND CheckBox(HWND wendax);
/// BM_CLICK, sent: returns once the program has handled the click (or after
/// 10 s). False when it timed out.
bool Click(HWND control);
/// BM_CLICK posted: for a click whose handling may open a modal box.
void PostClick(HWND control);
/// BM_GETCHECK: 0 clear, 1 ticked.
int CheckValue(HWND checkbox);
/// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
SIZE ClientSize(HWND hwnd);
/// The display's pixels per inch (x, y).
SIZE Dpi();

// ---- menus and tool tips (read inside the owner's process)

/// What the reads and hooks inside a process left running: each request whose
/// thread there outlived its deadline (its block is never freed under it, and
/// that process gets no further requests). Empty when none.
std::string StrandedRequests();

struct MenuItem {
  int depth = 0;  // 0 = menu bar, 1 = item of a popup
  int pos = 0;
  UINT id = 0;
  bool separator = false;
  bool checked = false;
  bool popup = false;
  std::wstring text;
};
/// The menu bar of `wnd` and the items of its popups, in order (each popup's
/// items follow its bar entry). Empty when it cannot be read.
std::vector<MenuItem> ReadMenu(HWND wnd);
/// The item whose text is exactly `text`, or null.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& menu, const std::wstring& text);
/// WM_COMMAND with the item's id, sent: returns once handled (or after 10 s).
bool ClickMenu(HWND wnd, UINT id);
/// The same, posted: for an item that opens a modal box.
void PostMenu(HWND wnd, UINT id);
/// Clicks the item captioned `text`; false when there is none.
bool ClickMenu(HWND wnd, const std::wstring& text);
/// Whether the item captioned `text` carries a check mark (false when absent).
bool MenuChecked(HWND wnd, const std::wstring& text);

struct ToolTip {
  HWND tool = nullptr;  // the control the tip belongs to
  std::wstring text;
};
/// Every tool of the tooltip windows of the process owning `wnd`.
std::vector<ToolTip> ReadToolTips(HWND wnd);
/// The tip text of `control`, empty when it has none.
std::wstring ToolTipOf(HWND control);

// ---- a hook inside the program under test

/// From now on, once: when the program owning `program` posts WM_CLOSE to
/// `closed`, it first restores `restored` (ShowWindow SW_SHOWNOACTIVATE, made
/// on the program's own thread, which waits until that window has carried it
/// out), then posts. The agent patches the program's import of PostMessageA.
/// False when the hook could not be put in place.
bool RestoreOnClose(HWND program, HWND closed, HWND restored);
struct CloseHookReport {
  bool read = false;                  // the report could be read
  int fired = 0;                      // how often the hook restored the window (0 or 1)
  bool restoredWasAbove = false;      // as it acted: above the closed window,
  bool restoredWasMinimized = false;  // and minimized
};
CloseHookReport ReadCloseHook(HWND program);

/// From now on: counts the ticks of the timer of the program whose window is
/// `program` (each timer message the window handles outside another one),
/// and notes each WM_CLOSE the program posts to `window` and each maximize it
/// asks of it (ShowWindowAsync), with the tick that asked first. The agent
/// patches the program's imports and subclasses its window. False when the
/// hooks could not be put in place.
bool TraceRequests(HWND program, HWND window);
struct RequestTrace {
  bool read = false;   // the trace could be read
  int ticks = 0;       // ticks so far
  int closes = 0;      // WM_CLOSE posted to the window
  int closeTick = -1;  // the tick of the first (0: before any tick), -1: none
  int maximizes = 0;
  int maximizeTick = -1;
};
RequestTrace ReadTrace(HWND program);

/// In the process `pid`, started suspended and not yet resumed: from its
/// start on, notes each period its program asks of a system timer (SetTimer;
/// KillTimer asks 0), counts the ticks of the window of the first timer it
/// sets, as TraceRequests does (which then counts on from here), and the
/// maximizes (ShowWindowAsync) it asks before the first tick. False when the
/// hooks could not be put in place.
bool TraceTimer(DWORD pid);
struct TimerTrace {
  bool read = false;                 // the trace could be read
  int asked = 0;                     // periods asked so far
  unsigned period = 0;               // the last one; 0: no system timer runs
  int ticks = 0;                     // ticks so far
  int maximizesBeforeFirstTick = 0;  // of any window
};
TimerTrace ReadTimerTrace(HWND program);

/// From now on, each restart registration the program owning `program` makes
/// (RegisterApplicationRestart, UnregisterApplicationRestart) is added as a
/// line to the file `log`: "register <command line, or <null>> flags <n>",
/// "unregister". False when the hook could not be put in place.
bool RecordRestart(HWND program, const std::wstring& log);
/// The lines of such a file; none when it does not exist.
std::vector<std::wstring> ReadRestartLog(const std::wstring& log);

// ---- the Ctrl key

/// Holds Ctrl down as the thread of `wnd` sees it (GetKeyState), for as long as
/// the object lives: the probe's thread shares that thread's input state
/// (AttachThreadInput) and sets the key there (SetKeyboardState).
class ControlKeyHeld {
 public:
  explicit ControlKeyHeld(HWND wnd);
  ~ControlKeyHeld();
  ControlKeyHeld(const ControlKeyHeld&) = delete;
  ControlKeyHeld& operator=(const ControlKeyHeld&) = delete;
  bool attached() const { return attached_; }

 private:
  void Set(bool down);
  DWORD target_ = 0;
  bool attached_ = false;
};

// ---- processes

/// "/a/b" (a path of the build tree) -> "Z:\a\b"; a Windows path stays.
std::wstring WindowsPath(const std::string& path);
std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& s);
bool FileExists(const std::wstring& path);

/// A child process the caller ends: the destructor kills it if it still runs.
class Process {
 public:
  Process() = default;
  ~Process() { Kill(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  /// Starts `exe` with `args`. With `pipes` its stdin and stdout are connected
  /// to Request(). With CREATE_SUSPENDED in `flags` it waits for Resume().
  bool Start(const std::wstring& exe, const std::wstring& args, bool pipes = false,
             DWORD flags = 0);
  /// Lets a process started suspended run; false when it was not.
  bool Resume();
  DWORD pid() const { return pid_; }
  HANDLE handle() const { return process_; }
  bool Running() const;
  /// Waits until the process has ended; false on timeout.
  bool WaitExit(DWORD timeoutMs);
  /// Waits until the process waits for input with nothing pending (its window
  /// has loaded).
  bool WaitIdle(DWORD timeoutMs = 10000);
  /// Writes one line to its stdin and returns the line it answers (without the
  /// line end), or "" when none came within `timeoutMs`.
  std::string Request(const std::string& line, DWORD timeoutMs = 10000);
  /// Asks each of its top-level windows to close and waits for the process
  /// to end; ends it if it has not within `timeoutMs`.
  void Close(DWORD timeoutMs = 5000);
  /// Ends it if it still runs, then closes all handles.
  void Kill();

 private:
  HANDLE process_ = nullptr;
  HANDLE stdinWrite_ = nullptr;
  HANDLE stdoutRead_ = nullptr;
  HANDLE suspended_ = nullptr;  // its first thread, until resumed
  DWORD pid_ = 0;
  std::string pending_;
};

}  // namespace probe
