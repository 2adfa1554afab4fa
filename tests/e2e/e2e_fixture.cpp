#include "e2e_fixture.h"

#include <cstdlib>

namespace e2e {

const Texts kGerman = {
    L"IE Fenster ma&ximieren",
    L"alle MS Internet Explorer Fenster maximieren",
    L"&automatisch",
    L"automatisch alle 1,0 Sek. alle IE Fenster maximieren",
    L"&Wendax im Vordergrund",
    L"&maximierte IE Fenster in den Hintergrund stellen",
    L"IE &Werbefenster schlie\u00dfen",
    L"L&anguage: English",
};
const Texts kEnglish = {
    L"Ma&ximize IE Windows",
    L"maximize all MS Internet Explorer windows",
    L"&automatic",
    L"maximize automatically every 1.0 sec. all IE windows",
    L"&Wendax on top",
    L"put &maximized IE windows into background",
    L"close IE &windows with ads",
    L"Spr&ache: Deutsch",
};
const wchar_t kMenuTitle[] = L"&Wendax 2.1";
const wchar_t kUpdates[] = L"&Updates";
const wchar_t kSettingsKey[] = L"Software\\BELORAN\\Wendax\\Window";
const wchar_t kBrowserKey[] = L"Software\\Microsoft\\Internet Explorer\\Main";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

void DeleteSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BELORAN"); }

void SeedSettingBytes(const wchar_t* name, const void* data, DWORD size, DWORD type) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

void SeedSetting(const wchar_t* name, const std::wstring& value, DWORD type) {
  SeedSettingBytes(name, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)),
                   type);
}

bool ReadSetting(const wchar_t* name, std::wstring* value) {
  wchar_t buf[1024] = {};
  DWORD size = sizeof buf - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
      ERROR_SUCCESS)
    return false;
  *value = buf;
  return true;
}

std::wstring WendaxExe() { return probe::WindowsPath(WENDAX_EXE); }
std::wstring FakeBrowserExe() { return probe::WindowsPath(FAKEBROWSER_EXE); }

namespace {

std::wstring ImageName(DWORD pid) {
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return L"";
  wchar_t buf[MAX_PATH] = {};
  DWORD n = MAX_PATH;
  if (!QueryFullProcessImageNameW(p, 0, buf, &n)) n = 0;
  CloseHandle(p);
  std::wstring path(buf, n);
  return path.substr(path.find_last_of(L"\\/") + 1);
}

bool IsBrowserClass(const std::wstring& cls) {
  return lstrcmpiW(cls.c_str(), L"IEFrame") == 0 || lstrcmpiW(cls.c_str(), L"CabinetWClass") == 0;
}

}  // namespace

void WendaxTest::SetUp() {
  if (!probe::FileExists(WendaxExe())) GTEST_SKIP() << "wendax.exe is not built";
  // A wendax.exe left by an interrupted run of these tests would hold the
  // single-instance check and answer every start: end it.
  bool foreign = false;
  const bool ended = probe::WaitUntil(
      [&] {
        HWND h = probe::FindWendax();
        if (!h) return true;
        const DWORD pid = probe::ProcessOf(h);
        foreign = lstrcmpiW(ImageName(pid).c_str(), L"wendax.exe") != 0;
        if (foreign) return true;
        if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
          TerminateProcess(p, 1);
          WaitForSingleObject(p, 5000);
          CloseHandle(p);
        }
        return false;
      },
      30000);
  ASSERT_FALSE(foreign) << "a window captioned Wendax of another program is on the desktop";
  ASSERT_TRUE(ended) << "a wendax.exe of an earlier run still shows its window after being ended";
  for (HWND h : probe::TopLevelWindows())
    ASSERT_FALSE(IsWindowVisible(h) && IsBrowserClass(probe::ClassName(h)))
        << "a browser window of an earlier run is still open: "
        << probe::Narrow(probe::ClassName(h)) << " \"" << probe::Narrow(probe::Text(h)) << "\"";
  DeleteSettings();
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kBrowserKey, L"Window Title");
  strandedBefore_ = probe::StrandedRequests();
}

void WendaxTest::TearDown() {
  EXPECT_EQ(probe::StrandedRequests(), strandedBefore_)
      << "a read or hook inside a program under test did not end in time";
  // Wendax first, so that it does not act on windows that are going away.
  for (auto& p : wendax_) p->Kill();
  if (browser_ && browser_->Running()) browser_->Request("quit", 2000);
  // Closed, not killed: a browser killed in the middle of its DDE talk with
  // the desktop makes the next one wait seconds for answers at its start.
  for (auto& p : others_) p->Close();
  wendax_.clear();
  others_.clear();
  browser_ = nullptr;
  DeleteSettings();
  if (titleSet_) RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kBrowserKey, L"Window Title");
  titleSet_ = false;
  if (dpiSet_) {
    if (hadDpi_)
      RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &oldDpi_,
                      sizeof oldDpi_);
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
  }
  dpiSet_ = false;
}

void WendaxTest::SetDpi(DWORD dpi) {
  if (!dpiSet_) {
    DWORD size = sizeof oldDpi_;
    hadDpi_ = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                           &oldDpi_, &size) == ERROR_SUCCESS;
    dpiSet_ = true;
  }
  RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
}

void WendaxTest::SetBrowserTitle(const std::wstring& title) {
  titleSet_ = true;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kBrowserKey, L"Window Title", REG_SZ, title.c_str(),
                  static_cast<DWORD>((title.size() + 1) * sizeof(wchar_t)));
}

bool WendaxTest::ClosedByRequest(HWND h) {
  return Browser("closed " + std::to_string(HandleToLong(h))) == "wmclose=1 destroyed=1";
}

HWND WendaxTest::StartWendax(const std::wstring& args, const std::wstring& exe) {
  return StartWendax(args, exe, false);
}

HWND WendaxTest::StartWendaxTraced(const std::wstring& args) {
  return StartWendax(args, std::wstring(), true);
}

HWND WendaxTest::StartWendax(const std::wstring& args, const std::wstring& exe, bool traced) {
  auto p = std::make_unique<probe::Process>();
  if (!p->Start(exe.empty() ? WendaxExe() : exe, args, false, traced ? CREATE_SUSPENDED : 0)) {
    ADD_FAILURE() << "cannot start wendax.exe";
    return nullptr;
  }
  probe::Process& process = *p;
  wendax_.push_back(std::move(p));
  if (traced) {
    const bool hooked = probe::TraceTimer(process.pid());
    process.Resume();
    if (!hooked) {
      ADD_FAILURE() << "the timer trace could not be put into wendax.exe";
      return nullptr;
    }
  }
  if (!process.WaitIdle()) {
    ADD_FAILURE() << "wendax.exe did not come up";
    return nullptr;
  }
  HWND h = nullptr;
  probe::WaitUntil([&] { return (h = probe::FindWendax(process.pid())) != nullptr; });
  if (!h) ADD_FAILURE() << "wendax.exe shows no window captioned Wendax";
  if (!wendax) wendax = h;
  return h;
}

bool WendaxTest::TicksPaused(DWORD timeoutMs) {
  return probe::WaitUntil(
      [&] {
        const probe::TimerTrace t = probe::ReadTimerTrace(wendax);
        return t.read && t.asked > 0 && t.period == 0;
      },
      timeoutMs);
}

bool WendaxTest::TicksCame(int ticks, DWORD timeoutMs) {
  return probe::WaitUntil(
      [&] {
        const probe::TimerTrace t = probe::ReadTimerTrace(wendax);
        return t.read && t.ticks >= ticks;
      },
      timeoutMs);
}

bool WendaxTest::RunCopyToEnd(const std::wstring& args, DWORD timeoutMs, const std::wstring& exe) {
  auto p = std::make_unique<probe::Process>();
  if (!p->Start(exe.empty() ? WendaxExe() : exe, args)) return false;
  bool ended = p->WaitExit(timeoutMs);
  wendax_.push_back(std::move(p));
  return ended;
}

std::string WendaxTest::Browser(const std::string& command, DWORD timeoutMs) {
  if (!browser_) {
    auto p = std::make_unique<probe::Process>();
    if (!p->Start(FakeBrowserExe(), L"", true)) {
      ADD_FAILURE() << "cannot start fakebrowser.exe";
      return "";
    }
    browser_ = p.get();
    others_.push_back(std::move(p));
  }
  return browser_->Request(command, timeoutMs);
}

HWND WendaxTest::Open(const std::string& args) {
  std::string answer = Browser("open " + args);
  HWND h = reinterpret_cast<HWND>(static_cast<LONG_PTR>(std::atol(answer.c_str())));
  if (!IsWindow(h)) ADD_FAILURE() << "fakebrowser open " << args << ": " << answer;
  return h;
}

HWND WendaxTest::AddChild(HWND parent, const std::string& args) {
  std::string answer = Browser("child " + std::to_string(HandleToLong(parent)) + " " + args);
  HWND h = reinterpret_cast<HWND>(static_cast<LONG_PTR>(std::atol(answer.c_str())));
  if (!IsWindow(h)) ADD_FAILURE() << "fakebrowser child " << args << ": " << answer;
  return h;
}

HWND WendaxTest::StartWineIE(bool untilAnswering) {
  wchar_t dir[MAX_PATH] = {};
  GetSystemDirectoryW(dir, MAX_PATH);
  auto p = std::make_unique<probe::Process>();
  if (!p->Start(std::wstring(dir) + L"\\iexplore.exe", L"about:blank")) {
    ADD_FAILURE() << "cannot start iexplore.exe";
    return nullptr;
  }
  const DWORD pid = p->pid();
  others_.push_back(std::move(p));
  HWND h = nullptr;
  if (!probe::WaitUntil([&] { return (h = probe::FindTopLevel(L"IEFrame", nullptr, pid)); },
                        30000)) {
    ADD_FAILURE() << "Wine's Internet Explorer shows no IEFrame window";
    return nullptr;
  }
  // The first start in a new prefix keeps the browser's thread busy for
  // seconds after its window shows, and a pass skips a window that does not
  // answer.
  auto answering = [&] { return IsWindowVisible(h) && probe::Answers(h); };
  if (untilAnswering && !probe::WaitUntil(answering, 30000)) {
    ADD_FAILURE() << "Wine's Internet Explorer does not answer";
    return nullptr;
  }
  return h;
}

}  // namespace e2e
