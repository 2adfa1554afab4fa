// The fixture of the end-to-end tests: starts wendax.exe, the fake browser and
// Wine's Internet Explorer as separate processes on the build tree's private
// Wine desktop, resets the stored settings before each test and ends every
// process it started afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "probe.h"

namespace e2e {

/// The texts that change with the interface language.
struct Texts {
  const wchar_t* button;
  const wchar_t* buttonTip;
  const wchar_t* checkBox;
  const wchar_t* checkBoxTip;
  const wchar_t* onTop;
  const wchar_t* bottom;
  const wchar_t* killer;
  const wchar_t* language;
};
extern const Texts kGerman;
extern const Texts kEnglish;
extern const wchar_t kMenuTitle[];
extern const wchar_t kUpdates[];

/// HKCU\Software\BELORAN\Wendax\Window, where the program keeps its settings.
extern const wchar_t kSettingsKey[];
void DeleteSettings();
void SeedSetting(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ);
void SeedSettingBytes(const wchar_t* name, const void* data, DWORD size, DWORD type);
/// The stored text value, or false when it is missing.
bool ReadSetting(const wchar_t* name, std::wstring* value);

std::wstring WendaxExe();
std::wstring FakeBrowserExe();

class WendaxTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Starts wendax.exe (or the copy at `exe`) with `args` and waits until its
  /// window has loaded and the program waits for input. Returns its window
  /// (which may be hidden or minimized), null when it did not come up.
  HWND StartWendax(const std::wstring& args = L"", const std::wstring& exe = std::wstring());
  /// The same, with its timer traced from its start (probe::TraceTimer).
  HWND StartWendaxTraced(const std::wstring& args = L"");
  /// For a wendax.exe started traced: waits until it runs no system timer
  /// (its ticks have paused, or automatic mode is off), at most `timeoutMs`.
  bool TicksPaused(DWORD timeoutMs = 10000);
  /// The same: waits until its timer has brought `ticks` ticks since its start.
  bool TicksCame(int ticks, DWORD timeoutMs = 10000);
  /// The process of the n-th wendax.exe started by this test.
  probe::Process& WendaxProcess(size_t n = 0) { return *wendax_.at(n); }
  /// Starts one more wendax.exe that is expected to end by itself; true when it
  /// ended within the deadline.
  bool RunCopyToEnd(const std::wstring& args = L"", DWORD timeoutMs = 10000,
                    const std::wstring& exe = std::wstring());

  /// Opens a window of the fake browser process (started on first use); `args`
  /// as its `open` command takes it, e.g. `class=IEFrame caption="x" w=500 h=400`.
  HWND Open(const std::string& args);
  /// Adds a child window; `args` as the fake browser's `child` command.
  HWND AddChild(HWND parent, const std::string& args);
  /// A raw command to the fake browser, and its answer ("" when none came
  /// within `timeoutMs`).
  std::string Browser(const std::string& command, DWORD timeoutMs = 10000);

  /// Starts Wine's Internet Explorer on about:blank and returns its frame
  /// window once it exists, and with `untilAnswering` once it is shown and its
  /// thread answers messages.
  HWND StartWineIE(bool untilAnswering = true);

  /// Stores the browser title below HKEY_LOCAL_MACHINE, as the program reads
  /// it at start; removed again after the test.
  void SetBrowserTitle(const std::wstring& title);

  /// Makes the programs started from now on run at `dpi` (Wine takes the
  /// user's LogPixels value at each start); the old value is put back after
  /// the test.
  void SetDpi(DWORD dpi);

  /// Whether the fake browser reports that `h` received WM_CLOSE and is gone.
  bool ClosedByRequest(HWND h);

  HWND wendax = nullptr;  // the window of the first wendax.exe started

 private:
  HWND StartWendax(const std::wstring& args, const std::wstring& exe, bool traced);
  std::string strandedBefore_;
  bool titleSet_ = false;
  bool dpiSet_ = false;
  bool hadDpi_ = false;
  DWORD oldDpi_ = 0;
  std::vector<std::unique_ptr<probe::Process>> wendax_;
  std::vector<std::unique_ptr<probe::Process>> others_;
  probe::Process* browser_ = nullptr;
};

/// How long Wine's browser may take to act on a request: its first start in
/// a prefix keeps its thread busy for seconds.
constexpr DWORD kBrowserDeadline = 30000;

/// Whether a and b differ by at most one pixel.
inline bool Near(long a, long b) { return a - b <= 1 && b - a <= 1; }

/// Twips at the display's DPI, in pixels.
inline long PixelsX(long twips) { return MulDiv(twips, probe::Dpi().cx, 1440); }
inline long PixelsY(long twips) { return MulDiv(twips, probe::Dpi().cy, 1440); }

}  // namespace e2e
