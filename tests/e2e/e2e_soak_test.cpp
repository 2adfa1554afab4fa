// Soak: for about a minute browser-like windows keep opening and closing
// while wendax.exe runs in automatic mode with the advert option. Some hang
// for a while (some right as they open, before any pass could take them),
// some close while a pass walks over them (the moment a pass
// maximizes one window, another one goes), some are restored by "the user"
// after being maximized, some start minimized and come back later, some are
// adverts. Throughout and afterwards:
// - Wendax's window answers WM_NULL within a second, and the process lives;
// - every browser window that stayed two seconds shown (not minimized, not
//   hung) was maximized, every advert that did was asked to close;
// - no window was maximized twice (each counts its own WM_SIZE SIZE_MAXIMIZED
//   that does not follow one), and those the user restored stay restored;
// - Wendax's windows and USER/GDI object counts end where they started.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "WineTolerance.h"
#include "e2e_fixture.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSoak = std::chrono::seconds(50);
constexpr auto kEnough = std::chrono::seconds(2);  // shown this long: must be taken

enum : UINT {
  kHang = WM_APP + 1,  // wParam: milliseconds
  kRestore,            // the user restores it to normal size
  kMinimize,
  kUnminimize,
  kDestroy,
};

class Soak;

// One browser-like window on a thread of its own, so that it can hang while
// the others answer.
struct SoakWindow {
  int id = 0;
  bool advert = false;
  HWND hwnd = nullptr;
  std::thread thread;
  DWORD threadId = 0;
  Soak* soak = nullptr;

  // Guarded by Soak::lock_.
  bool alive = false, minimized = false, hung = false;
  Clock::time_point shownSince;  // valid while shown
  int maximizations = 0;         // WM_SIZE SIZE_MAXIMIZED not following one
  bool lastSizeMaximized = false;
  bool gotClose = false;
  bool userRestored = false;
  bool unminimizing = false;  // the user brings it back, maximized if it was
  Clock::time_point maximizedAt;
};

class Soak {
 public:
  explicit Soak(std::mt19937& random) : random_(random) {}

  /// A new window; `busy`: its thread hangs for a while right after it shows,
  /// as a browser's does while it loads, before any pass could take it.
  void Open(bool advert, bool minimized, bool busy = false) {
    auto w = std::make_unique<SoakWindow>();
    w->id = static_cast<int>(windows_.size());
    w->advert = advert;
    w->soak = this;
    SoakWindow* p = w.get();
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    w->thread = std::thread([p, ready, minimized, busy] { Run(p, ready, minimized, busy); });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
    std::lock_guard<std::mutex> hold(lock_);
    windows_.push_back(std::move(w));
  }

  /// A random living window matching `pick`, or null.
  template <class Pick>
  SoakWindow* Any(Pick pick) {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<SoakWindow*> found;
    for (auto& w : windows_)
      if (w->alive && pick(*w)) found.push_back(w.get());
    if (found.empty()) return nullptr;
    return found[std::uniform_int_distribution<std::size_t>(0, found.size() - 1)(random_)];
  }
  int Living() {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (auto& w : windows_) n += w->alive;
    return n;
  }
  int HungUnhandled() {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (auto& w : windows_) n += w->alive && w->hung && w->maximizations == 0;
    return n;
  }
  static void Send(SoakWindow* w, UINT msg, WPARAM wParam = 0) {
    if (w) PostThreadMessageW(w->threadId, msg, wParam, 0);
  }

  /// Ends every window and thread; afterwards the window records are final.
  void CloseAll() {
    for (auto& w : windows_) Send(w.get(), kDestroy);
    for (auto& w : windows_)
      if (w->thread.joinable()) w->thread.join();
  }
  /// Whether every living window that is shown has been taken: maximized,
  /// or asked to close if it is an advert; a hung one is not taken yet.
  bool AllTaken() {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& w : windows_) {
      if (!w->alive || w->minimized) continue;
      if (w->hung || (w->advert ? !w->gotClose : w->maximizations == 0)) return false;
    }
    return true;
  }
  void Check(Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& w : windows_) Judge(*w, now);
  }

  ~Soak() { CloseAll(); }

  std::string Describe() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string text;
    for (auto& w : windows_)
      text += "\n  window " + std::to_string(w->id) + ": " +
              probe::Describe(probe::Inspect(w->hwnd)) + ", maximized " +
              std::to_string(w->maximizations) + " times";
    return text;
  }

  std::atomic<bool> churning{false};  // windows may go while a pass walks
  std::vector<std::string> failures;
  std::atomic<int> maximized{0}, closedByRequest{0}, restoredByUser{0}, hangs{0}, closedInPass{0};

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = reinterpret_cast<SoakWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
      w = static_cast<SoakWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    }
    if (w && w->soak) {
      if (msg == WM_SIZE) w->soak->Sized(*w, wParam);
      if (msg == WM_CLOSE) w->soak->Closing(*w);
      if (msg == WM_DESTROY) PostQuitMessage(0);
    }
    return DefWindowProcW(h, msg, wParam, lParam);
  }

  static void Run(SoakWindow* w, HANDLE ready, bool minimized, bool busy) {
    w->threadId = GetCurrentThreadId();
    static const bool registered = [] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = L"IEFrame";
      RegisterClassW(&wc);
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = L"WorkerA";
      return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    std::wstring caption = L"Seite " + std::to_wstring(w->id) + L" - Microsoft Internet Explorer";
    int height = 420;
    if (w->advert) {
      if (w->id % 2)
        height = 150;
      else
        caption = L"Werbung " + std::to_wstring(w->id);
    }
    HWND h = CreateWindowExW(0, L"IEFrame", caption.c_str(), WS_OVERLAPPEDWINDOW,
                             40 + w->id % 20 * 15, 40 + w->id % 15 * 15, 560, height, nullptr,
                             nullptr, GetModuleHandleW(nullptr), w);
    // The content pane that tells a real browser window from an advert.
    CreateWindowExW(0, L"WorkerA", L"", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, h, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    {
      std::lock_guard<std::mutex> hold(w->soak->lock_);
      w->hwnd = h;
      w->alive = true;
      w->minimized = minimized;
      w->shownSince = Clock::now();
    }
    if (busy) {
      std::lock_guard<std::mutex> hold(w->soak->lock_);
      w->hung = true;
      ++w->soak->hangs;
    }
    ShowWindow(h, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    SetEvent(ready);
    if (busy) {
      Sleep(1500);
      w->soak->Transition(*w, [w] { w->hung = false; });
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.hwnd == nullptr && msg.message >= kHang && msg.message <= kDestroy) {
        w->soak->Command(*w, msg.message, msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::lock_guard<std::mutex> hold(w->soak->lock_);
    w->soak->Judge(*w, Clock::now());
    w->alive = false;
  }

  // On the window's own thread.
  void Command(SoakWindow& w, UINT command, WPARAM wParam) {
    switch (command) {
      case kHang: {
        Transition(w, [&] {
          w.hung = true;
          ++hangs;
        });
        Sleep(static_cast<DWORD>(wParam));
        Transition(w, [&] { w.hung = false; });
        break;
      }
      case kRestore:
        ShowWindow(w.hwnd, SW_RESTORE);
        Transition(w, [&] {
          w.userRestored = true;
          ++restoredByUser;
        });
        break;
      case kMinimize:
        ShowWindow(w.hwnd, SW_SHOWMINNOACTIVE);
        Transition(w, [&] { w.minimized = true; });
        break;
      case kUnminimize:
        Transition(w, [&] {
          w.minimized = false;
          w.unminimizing = true;
        });
        ShowWindow(w.hwnd, SW_SHOWNOACTIVATE);
        Transition(w, [&] { w.unminimizing = false; });
        break;
      case kDestroy:
        DestroyWindow(w.hwnd);
        break;
    }
  }

  // A change of shown state: judge the time it was shown so far, then restart
  // the clock when it is shown again.
  template <class Change>
  void Transition(SoakWindow& w, Change change) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto now = Clock::now();
    Judge(w, now);
    change();
    w.shownSince = now;
  }

  void Sized(SoakWindow& w, WPARAM kind) {
    SoakWindow* victim = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      const bool maximizedNow = kind == SIZE_MAXIMIZED;
      if (maximizedNow && !w.lastSizeMaximized && !w.unminimizing) {
        if (++w.maximizations == 2)
          failures.push_back("window " + std::to_string(w.id) + " was maximized twice" +
                             (w.userRestored ? " (after the user restored it)" : ""));
        if (w.maximizations == 1) {
          ++maximized;
          w.maximizedAt = Clock::now();
        }
      }
      w.lastSizeMaximized = maximizedNow;
      if (!maximizedNow) return;
      // A pass is walking right now: take another window away under it.
      std::vector<SoakWindow*> others;
      for (auto& o : windows_)
        if (o->alive && o.get() != &w && !o->hung) others.push_back(o.get());
      if (churning && !others.empty() && random_() % 3 == 0) {
        victim = others[random_() % others.size()];
        ++closedInPass;
      }
    }
    Send(victim, kDestroy);
  }

  void Closing(SoakWindow& w) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!w.gotClose) ++closedByRequest;
    w.gotClose = true;
  }

  // Called with lock_ held, before a change of the window's shown state and at
  // its end: shown long enough means it must have been taken by now.
  void Judge(SoakWindow& w, Clock::time_point now) {
    if (!w.alive || w.minimized || w.hung || now - w.shownSince < kEnough) return;
    if (w.advert ? !w.gotClose : w.maximizations == 0) {
      const double shown = std::chrono::duration<double>(now - w.shownSince).count();
      failures.push_back((w.advert ? "advert " : "window ") + std::to_string(w.id) + " was shown " +
                         std::to_string(shown) + " s and " +
                         (w.advert ? "never asked to close" : "never maximized"));
      w.shownSince = now;  // reported once per stretch
    }
  }

  std::mt19937& random_;
  std::mutex lock_;
  std::vector<std::unique_ptr<SoakWindow>> windows_;
};

struct WindowCount {
  DWORD pid;
  int n;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++reinterpret_cast<WindowCount*>(param)->n;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND h, LPARAM param) {
  auto* count = reinterpret_cast<WindowCount*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner == count->pid) {
    ++count->n;
    EnumChildWindows(h, CountChild, param);
  }
  return TRUE;
}

/// The process's windows: top-level ones and all their descendants.
int WindowsOfProcess(DWORD pid) {
  WindowCount count = {pid, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count.n;
}

class SoakTest : public WendaxTest {};

TEST_F(SoakTest, AMinuteOfWindowsComingAndGoing) {
  SeedSetting(L"Killer", L"1");
  std::mt19937 random(20240601);
  Soak soak(random);
  // Two windows first, so that the advert closer has a handled list to go by.
  soak.Open(false, false);
  soak.Open(false, false);
  ASSERT_TRUE(StartWendax(L"auto"));
  const DWORD pid = WendaxProcess().pid();
  HANDLE process = WendaxProcess().handle();
  ASSERT_TRUE(probe::WaitUntil([&] { return soak.maximized == 2; }, 5000))
      << "automatic mode did not take the first two windows: " << soak.Describe();

  const int windowsAtStart = WindowsOfProcess(pid);
  const DWORD userAtStart = GetGuiResources(process, GR_USEROBJECTS);
  const DWORD gdiAtStart = GetGuiResources(process, GR_GDIOBJECTS);

  soak.churning = true;
  // Wendax's window must answer within a second, all the time.
  std::atomic<bool> pinging{true};
  std::atomic<int> unanswered{0};
  std::atomic<long long> slowestMs{0};
  std::thread pinger([&] {
    while (pinging) {
      const auto t0 = Clock::now();
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(wendax, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result))
        ++unanswered;
      const long long ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
      if (ms > slowestMs) slowestMs = ms;
      Sleep(100);
    }
  });

  const auto end = Clock::now() + kSoak;
  while (Clock::now() < end && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    const int dice = static_cast<int>(random() % 100);
    if (dice < 25 && soak.Living() < 24) {
      const bool advert = random() % 6 == 0, minimized = random() % 8 == 0;
      soak.Open(advert, minimized, random() % 4 == 0 && soak.HungUnhandled() < 2);
    } else if (dice < 40) {
      Soak::Send(soak.Any([](const SoakWindow&) { return true; }), kDestroy);
    } else if (dice < 50) {
      // The user sizes a maximized window back to normal: an act Wendax
      // hears after the maximize it undoes, then the window's restore.
      SoakWindow* w = soak.Any([](const SoakWindow& x) {
        return x.maximizations > 0 && !x.userRestored && !x.hung && !x.minimized && !x.advert;
      });
      if (w) {
        probe::UserAct();
        probe::Answers(wendax, 1000);
      }
      Soak::Send(w, kRestore);
    } else if (dice < 57) {
      Soak::Send(soak.Any([](const SoakWindow& w) { return !w.minimized && !w.hung; }), kMinimize);
    } else if (dice < 67) {
      Soak::Send(soak.Any([](const SoakWindow& w) { return w.minimized && !w.hung; }), kUnminimize);
    } else if (dice < 75) {
      // Handled windows hang for long; new ones briefly and few at a time, as
      // each costs the pass its wait for an answer.
      SoakWindow* w = soak.Any([](const SoakWindow& x) { return !x.hung; });
      if (w && w->maximizations > 0)
        Soak::Send(w, kHang, 3000);
      else if (w && soak.HungUnhandled() < 2)
        Soak::Send(w, kHang, 1500);
    }
    soak.Check(Clock::now());
    Sleep(150 + random() % 150);
  }

  // The last ones are taken once their hangs are over; past that bound every
  // one left has been shown long enough to be judged.
  probe::WaitUntil([&] { return soak.AllTaken(); }, 10000);
  soak.Check(Clock::now());
  pinging = false;
  pinger.join();
  const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  const int windowsAtEnd = WindowsOfProcess(pid);
  const DWORD userAtEnd = GetGuiResources(process, GR_USEROBJECTS);
  const DWORD gdiAtEnd = GetGuiResources(process, GR_GDIOBJECTS);
  soak.CloseAll();

  std::ostringstream summary;
  summary << soak.maximized.load() << " maximized, " << soak.closedByRequest.load()
          << " asked to close, " << soak.restoredByUser.load() << " restored by the user, "
          << soak.hangs.load() << " hangs, " << soak.closedInPass.load()
          << " closed during a pass; slowest answer " << slowestMs.load() << " ms";
  std::printf("soak: %s\n", summary.str().c_str());
  EXPECT_TRUE(alive) << "wendax.exe ended during the soak";
  EXPECT_EQ(unanswered, 0) << "Wendax's window did not answer within a second";
  for (const std::string& f : soak.failures) ADD_FAILURE() << f;
  // Enough happened for the figures to mean something.
  EXPECT_GE(soak.maximized, 20) << summary.str();
  EXPECT_GE(soak.restoredByUser, 3) << summary.str();
  EXPECT_GE(soak.closedByRequest, 2) << summary.str();
  EXPECT_GE(soak.closedInPass, 2) << summary.str();
  EXPECT_EQ(windowsAtEnd, windowsAtStart) << "Wendax's own windows";
  EXPECT_EQ(userAtEnd, userAtStart) << "USER objects";
  EXPECT_EQ(gdiAtEnd, gdiAtStart) << "GDI objects";
  // A process with windows holds USER objects: a count of 0 is no count, and
  // the count of Wendax's windows above stands in for it.
  EXPECT_TRUE(tolerate::HeldOrRaced(
      userAtStart != 0, userAtStart == 0 && gdiAtStart == 0 && userAtEnd == 0 && gdiAtEnd == 0,
      tolerate::kNoGuiResourceCounts,
      "Wendax's windows: " + std::to_string(windowsAtStart) + " at start, " +
          std::to_string(windowsAtEnd) + " at end"));
}

}  // namespace
}  // namespace e2e
