// Known races of Wine, each allowed only at the assertion that names it, as
// Wine's own tests mark a known fault of a platform with broken(): the
// outcome the race produces passes with a line "tolerated: <race>: ..." and
// a property of the test, only where the program runs on Wine; any other
// outcome, and the same outcome elsewhere, fails as usual.
#pragma once
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace tolerate {

/// A race of Wine, with what shows it.
struct Race {
  const char* name;
  const char* evidence;
};

/// Under load, a window of another process that was maximized and pushed to
/// the bottom with SWP_NOACTIVATE sometimes comes back on top some 5-15 ms
/// later, with no WM_WINDOWPOSCHANGING to the window: seen under Wine 8 with
/// several test trees running at once, never without load.
constexpr Race kRaisedAfterBottom{
    "raised-after-bottom",
    "Wine 8 under load puts a window pushed to the bottom without activation back on top "
    "5-15 ms later, with no message to the window"};

/// GetGuiResources answers 0 for any process under Wine 8: the counts of
/// USER and GDI objects cannot be compared there.
constexpr Race kNoGuiResourceCounts{"no-gui-resource-counts",
                                    "GetGuiResources answers 0 for every process under Wine 8"};

/// Whether the process runs on Wine (its ntdll exports wine_get_version).
inline bool OnWine() {
#ifdef _WIN32
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
#else
  return false;
#endif
}

/// Whether the assertion this guards may pass: `held` (what is expected), or
/// on Wine `raced` (the one outcome `race` produces), which is then reported
/// with `detail`.
inline bool HeldOrRaced(bool held, bool raced, const Race& race, const std::string& detail) {
  if (held) return true;
  if (!raced || !OnWine()) return false;
  std::printf("tolerated: %s: %s (%s)\n", race.name, detail.c_str(), race.evidence);
  ::testing::Test::RecordProperty(std::string("tolerated_") + race.name, detail);
  return true;
}

}  // namespace tolerate
