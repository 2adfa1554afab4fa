#include "DesktopBackend.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WaitUntil.h"
#include "win32/Win32Text.h"
#include "win32/Win32UserActs.h"
#include "win32/Win32WindowManager.h"
#include "win32/Win32WindowWatch.h"

namespace wendax {
namespace {

HWND ToHwnd(Hwnd h) { return static_cast<HWND>(LongToHandle(h)); }

// Waits leave this thread's messages alone: the creation watch hears of new
// windows only when a test pumps.
using testwait::Rest;
using testwait::WaitUntil;
constexpr DWORD kDeadline = 15000;

std::string OwnPath() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

// fakebrowser.exe beside this program's folder (tests/helpers of the same tree).
std::string HelperPath(const char* name) {
  std::string dir = OwnPath();
  dir.erase(dir.find_last_of('\\') + 1);
  return dir + "..\\helpers\\" + name;
}
std::string FakeBrowserPath() { return HelperPath("fakebrowser.exe"); }

class Win32DesktopBackend : public DesktopBackend {
 public:
  Win32DesktopBackend() { StartFakeBrowser(); }

  ~Win32DesktopBackend() override {
    if (own_) DestroyWindow(own_);
    for (HMODULE m : modules_) FreeLibrary(m);
    for (auto it = files_.rbegin(); it != files_.rend(); ++it)
      if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
    if (!scratch_.empty()) RemoveDirectoryW(scratch_.c_str());
    if (browser_.hProcess) {
      TerminateProcess(browser_.hProcess, 0);
      WaitForSingleObject(browser_.hProcess, 10000);
      CloseHandle(browser_.hProcess);
      CloseHandle(browser_.hThread);
    }
    if (fake_.hProcess) {
      Ask("quit");
      if (WaitForSingleObject(fake_.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(fake_.hProcess, 1);
      CloseHandle(fake_.hProcess);
      CloseHandle(fake_.hThread);
    }
    if (toFake_) CloseHandle(toFake_);
    if (fromFake_) CloseHandle(fromFake_);
  }

  WindowManager& Wm() override { return wm_; }
  WatchCore& Watch() override { return watch_; }
  UserActs& Acts() override { return acts_; }
  const TextApi& Text() override { return text_; }

  Hwnd Open(const FakeWindow& desc) override {
    const char* state = desc.show == FakeWindow::Show::Minimized ? "min"
                        : desc.show == FakeWindow::Show::Hidden  ? "hidden"
                                                                 : "normal";
    return Number(Ask("open class=" + desc.cls + " caption=\"" + desc.caption +
                      "\" w=" + std::to_string(desc.width) + " h=" + std::to_string(desc.height) +
                      " state=" + state + (desc.messageOnly ? " parent=message" : "")));
  }

  Hwnd OpenChild(Hwnd parent, const std::string& cls, bool visible) override {
    return Number(Ask("child " + std::to_string(parent) + " class=" + cls +
                      (visible ? " visible=1" : " visible=0")));
  }

  bool OpenMany(int count, const std::string& cls) override {
    return Ask("many " + std::to_string(count) + " " + cls) == "ok";
  }
  // A burst of one runs on the first of fakebrowser's burst threads.
  Hwnd OpenOnOldThread(const std::string& cls) override {
    if (Ask("plan class=" + cls + " state=hidden") != "ok") return 0;
    const std::string answer = Ask("burst");
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? 0 : Number(answer.substr(space + 1));
  }
  bool PutOnDesktop(Hwnd h) override { return Ask("toplevel " + std::to_string(h)) == "ok"; }
  bool Close(Hwnd h) override { return Ask("close " + std::to_string(h)) == "ok"; }
  bool Show(Hwnd h) override { return Ask("show " + std::to_string(h)) == "ok"; }
  bool Rename(Hwnd h, const std::string& caption) override {
    return Ask("rename " + std::to_string(h) + " " + caption) == "ok";
  }
  bool ShowReported(Hwnd h) override {
    return Show(h) && Ask("announce " + std::to_string(h) + " show") == "ok";
  }
  bool RenameReported(Hwnd h, const std::string& caption, int times) override {
    return Rename(h, caption) &&
           Ask("announce " + std::to_string(h) + " name " + std::to_string(times)) == "ok";
  }
  // Wine's ntdll names itself.
  bool ReportsShows() override {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
  }

  Hwnd OpenOwn() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WendaxContractOwn";
    RegisterClassA(&wc);
    own_ = CreateWindowExA(0, wc.lpszClassName, "own", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
    return static_cast<Hwnd>(HandleToLong(own_));
  }
  std::string OwnModule() override { return OwnPath(); }

  std::wstring MakeFolder(const std::wstring& name) override {
    if (scratch_.empty()) {
      wchar_t temp[MAX_PATH] = {};
      GetTempPathW(MAX_PATH, temp);
      scratch_ = std::wstring(temp) + L"wendax-contract-" + std::to_wstring(GetCurrentProcessId());
      if (!CreateDirectoryW(scratch_.c_str(), nullptr)) return std::wstring();
    }
    const std::wstring path = scratch_ + L"\\" + name;
    if (!CreateDirectoryW(path.c_str(), nullptr)) return std::wstring();
    files_.push_back(path);
    return path;
  }
  std::intptr_t LoadModule(const std::wstring& path) override {
    const std::string from = HelperPath("pathmodule.dll");
    const std::wstring source(from.begin(), from.end());
    if (!CopyFileW(source.c_str(), path.c_str(), TRUE)) return 0;
    files_.push_back(path);
    const HMODULE module = LoadLibraryW(path.c_str());
    if (module) modules_.push_back(module);
    return reinterpret_cast<std::intptr_t>(module);
  }

  // Once the window's thread has answered (the pass's requests do not wait
  // for it), or has not for 1 s, short of the 4 s a hung window keeps still;
  // the maximize comes as a posted request, which a sent WM_NULL overtakes,
  // so then a short look.
  bool IsMaximized(Hwnd h) override {
    const HWND w = ToHwnd(h);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
    return WaitUntil([&] { return IsZoomed(w) && !IsIconic(w); }, 500, Rest);
  }
  void Restore(Hwnd h) override { ShowWindow(ToHwnd(h), SW_SHOWNORMAL); }
  // Raw input comes posted to the hearing window of this thread; whoever
  // hears has it once it waits in this thread's queue. Nobody hears while no
  // device is registered.
  void UserInput(UserAct act) override {
    INPUT in[2] = {};
    UINT count = 2;
    if (act == UserAct::Key) {
      in[0].type = in[1].type = INPUT_KEYBOARD;
      in[0].ki.wVk = in[1].ki.wVk = VK_F24;
      in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    } else {
      in[0].type = in[1].type = INPUT_MOUSE;
      if (act == UserAct::MouseButton) {
        in[0].mi.dwFlags = MOUSEEVENTF_XDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_XUP;
        in[0].mi.mouseData = in[1].mi.mouseData = XBUTTON1;
      } else if (act == UserAct::Wheel) {
        in[0].mi.dwFlags = MOUSEEVENTF_WHEEL;
        in[0].mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
        count = 1;
      } else {
        in[0].mi.dwFlags = in[1].mi.dwFlags = MOUSEEVENTF_MOVE;
        in[0].mi.dx = 3;
        in[1].mi.dx = -3;
      }
    }
    SendInput(count, in, sizeof(INPUT));
    UINT devices = 0;
    GetRegisteredRawInputDevices(nullptr, &devices, sizeof(RAWINPUTDEVICE));
    if (devices == 0) return;
    WaitUntil([] { return (HIWORD(GetQueueStatus(QS_RAWINPUT)) & QS_RAWINPUT) != 0; }, 2000, Rest);
  }
  bool BringToFront(Hwnd h) override {
    const HWND w = ToHwnd(h);
    SetForegroundWindow(w);
    return WaitUntil([&] { return GetForegroundWindow() == w; }, kDeadline, Rest);
  }

  void Hang(Hwnd h) override { Ask("hang " + std::to_string(h) + " 4000"); }
  bool WaitUntilAnswering(Hwnd h) override {
    return WaitUntil(
        [&] {
          DWORD_PTR ignored = 0;
          return SendMessageTimeoutA(ToHwnd(h), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored) !=
                 0;
        },
        kDeadline, Rest);
  }

  void Pump(unsigned ms) override { testwait::Pump(ms); }
  void TakeMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  void Wait(unsigned ms) override { Rest(ms); }
  std::uint32_t Now() override { return GetTickCount(); }

  bool GotClose(Hwnd h) override {
    Ask("sync " + std::to_string(h));
    return Ask("closed " + std::to_string(h)).find("wmclose=1") != std::string::npos;
  }
  bool WaitUntilGone(Hwnd h) override {
    Ask("sync " + std::to_string(h));
    return WaitUntil([&] { return !IsWindow(ToHwnd(h)); }, kDeadline, Rest);
  }

  // Wine's built-in browser: one top-level "IEFrame" window.
  Hwnd StartBrowser() override {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    char cmd[] = "iexplore.exe about:blank";
    if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &browser_))
      return 0;
    HWND frame = nullptr;
    WaitUntil(
        [&] {
          for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            DWORD pid = 0;
            char cls[32] = {};
            GetWindowThreadProcessId(w, &pid);
            GetClassNameA(w, cls, sizeof cls);
            if (pid == browser_.dwProcessId && lstrcmpA(cls, "IEFrame") == 0 &&
                IsWindowVisible(w)) {
              frame = w;
              return true;
            }
          }
          return false;
        },
        60000, Rest);
    // A browser whose start took long (it can wait seconds for RpcSs) counts
    // as hung until its thread has taken messages again; a pass leaves such a
    // window for later, and these tests want it taken at once.
    WaitUntil(
        [&] {
          DWORD_PTR result = 0;
          return frame &&
                 SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 250, &result) != 0;
        },
        60000, Rest);
    return static_cast<Hwnd>(HandleToLong(frame));
  }

 private:
  void StartFakeBrowser() {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toFake_, &sa, 0) || !CreatePipe(&fromFake_, &childOut, &sa, 0))
      return;
    SetHandleInformation(toFake_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromFake_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = childIn;
    si.hStdOutput = childOut;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string cmd = "\"" + FakeBrowserPath() + "\"";
    CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &fake_);
    // Only the child holds its ends now, so a dead child reads as end of file.
    CloseHandle(childIn);
    CloseHandle(childOut);
  }

  // One command line out, one answer line back; "" when fakebrowser is gone.
  std::string Ask(const std::string& command) {
    const std::string line = command + "\n";
    DWORD n = 0;
    if (!WriteFile(toFake_, line.data(), static_cast<DWORD>(line.size()), &n, nullptr)) return "";
    std::string answer;
    char c = 0;
    while (ReadFile(fromFake_, &c, 1, &n, nullptr) && n == 1 && c != '\n') {
      if (c != '\r') answer += c;
    }
    return answer;
  }

  static Hwnd Number(const std::string& answer) {
    return answer.empty() || answer[0] == 'e'
               ? 0
               : static_cast<Hwnd>(std::strtol(answer.c_str(), nullptr, 10));
  }

  Win32WindowManager wm_;
  Win32UserActs acts_;
  Win32WindowWatch watchPlatform_;
  WatchCore watch_{watchPlatform_};
  Win32Text text_;
  PROCESS_INFORMATION fake_ = {};
  PROCESS_INFORMATION browser_ = {};
  HANDLE toFake_ = nullptr;
  HANDLE fromFake_ = nullptr;
  HWND own_ = nullptr;
  std::wstring scratch_;
  std::vector<std::wstring> files_;  // in the order they were made
  std::vector<HMODULE> modules_;
};

}  // namespace

std::unique_ptr<DesktopBackend> MakeDesktopBackend() {
  return std::make_unique<Win32DesktopBackend>();
}

}  // namespace wendax
