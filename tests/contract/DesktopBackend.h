// A desktop backend as the contract tests see it: the window-manager seam, the
// text conversion that goes with it, and windows of another process made on
// demand. Implemented once over the simulated desktop and once over real
// windows of fakebrowser.exe. Every window a backend made is gone when the
// backend is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/TextApi.h"
#include "platform/UserActs.h"
#include "platform/Types.h"
#include "platform/WindowManager.h"
#include "watch/WatchCore.h"

namespace wendax {

/// A top-level window of another process. Texts are ANSI bytes.
struct FakeWindow {
  enum class Show { Normal, Minimized, Hidden };
  std::string cls = "FakeBrowser";
  std::string caption;
  int width = 640, height = 480;
  Show show = Show::Normal;
  /// Made below the message-only parent instead of on the desktop.
  bool messageOnly = false;
};

class DesktopBackend {
 public:
  virtual ~DesktopBackend() = default;
  virtual WindowManager& Wm() = 0;
  /// The creation watch over the same desktop.
  virtual WatchCore& Watch() = 0;
  /// What the user does at the keyboard and the mouse of that desktop.
  virtual UserActs& Acts() = 0;
  virtual const TextApi& Text() = 0;

  /// Opens a window of another process at the top of the Z-order.
  virtual Hwnd Open(const FakeWindow& desc) = 0;
  virtual Hwnd OpenChild(Hwnd parent, const std::string& cls, bool visible) = 0;
  /// Opens `count` hidden top-level windows of a class at once, as a
  /// starting program or a session restore does.
  virtual bool OpenMany(int count, const std::string& cls) = 0;
  /// Opens a hidden top-level window of cls on a thread of the other program
  /// that has made windows before (the same thread each time), as a browser
  /// opens a window on a thread that ran all along. Each Open uses a new
  /// thread.
  virtual Hwnd OpenOnOldThread(const std::string& cls) = 0;
  /// Its program gives a window it opened the desktop as its parent.
  virtual bool PutOnDesktop(Hwnd h) = 0;
  /// Its program shows a window it opened (SW_SHOWNORMAL), or gives it a
  /// new caption.
  virtual bool Show(Hwnd h) = 0;
  virtual bool Rename(Hwnd h, const std::string& caption) = 0;
  /// Whether the platform reports shows and caption changes to an
  /// out-of-context hook (Windows does, Wine does not).
  virtual bool ReportsShows() = 0;
  /// As Show and Rename, and its program reports the change itself
  /// (NotifyWinEvent), as Windows does inside those calls: reported on every
  /// platform, Wine too. A rename is reported `times` times.
  virtual bool ShowReported(Hwnd h) = 0;
  virtual bool RenameReported(Hwnd h, const std::string& caption, int times) = 0;
  /// Its program destroys a window it opened.
  virtual bool Close(Hwnd h) = 0;
  /// A window of this process, and the module file name it carries.
  virtual Hwnd OpenOwn() = 0;
  virtual std::string OwnModule() = 0;

  // Files of a scratch folder, removed with the backend.
  /// Makes a folder of that name in the scratch folder; its full path, or "".
  virtual std::wstring MakeFolder(const std::wstring& name) = 0;
  /// Puts a small library at path and loads it into this process: its module
  /// handle, 0 when that failed.
  virtual std::intptr_t LoadModule(const std::wstring& path) = 0;

  /// Maximized and not minimized, as the window's owner sees it.
  virtual bool IsMaximized(Hwnd h) = 0;
  /// The user gives the window its normal size back.
  virtual void Restore(Hwnd h) = 0;
  /// What the user does at the keyboard or the mouse.
  enum class UserAct { Key, MouseButton, Wheel, PointerMove };
  /// The user does it (a key or an X button no window acts on, the wheel, a
  /// small move) and the platform has handed it on to whoever hears.
  virtual void UserInput(UserAct act) = 0;
  /// Its program brings a window it opened to the front, the foreground.
  virtual bool BringToFront(Hwnd h) = 0;
  /// The window's thread stops answering messages for a while.
  virtual void Hang(Hwnd h) = 0;
  /// Waits, up to a deadline, until the window's thread answers again.
  virtual bool WaitUntilAnswering(Hwnd h) = 0;
  /// Whether the window received WM_CLOSE.
  virtual bool GotClose(Hwnd h) = 0;
  /// Waits, up to a deadline, until the window is destroyed.
  virtual bool WaitUntilGone(Hwnd h) = 0;

  /// Lets ms pass while this thread handles its messages, as the program's
  /// message loop does: the creation watch learns of new windows then.
  virtual void Pump(unsigned ms) = 0;
  /// Handles the messages waiting for this thread now, and returns.
  virtual void TakeMessages() = 0;
  /// Lets ms pass and leaves this thread's messages waiting.
  virtual void Wait(unsigned ms) = 0;
  /// The clock the creation watch reads (GetTickCount).
  virtual std::uint32_t Now() = 0;

  /// Starts the platform's own browser and returns its frame window, or 0
  /// when the backend has none.
  virtual Hwnd StartBrowser() = 0;
};

std::unique_ptr<DesktopBackend> MakeDesktopBackend();

}  // namespace wendax
