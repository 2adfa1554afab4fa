// The main window's logic in a small simulated world: desktop, registry,
// text and form host, wired as the program wires them.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HandledListProbe.h"
#include "app/Texts.h"
#include "app/frmWendax.h"
#include "sim/SimDesktop.h"
#include "sim/SimForm.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"
#include "watch/WatchCore.h"

namespace wendax {

inline const char* const kSettingsKey = "Software\\BELORAN\\Wendax\\Window";

/// The creation watch, counting its takes.
struct CountedWatch : WatchCore {
  using WatchCore::WatchCore;
  bool Take(std::vector<Hwnd>* windows) override {
    ++takes;
    return WatchCore::Take(windows);
  }
  int takes = 0;
};

struct FormWorld {
  FormWorld() {
    form.Attach(frm);
    frm.SetUserActs(&desk);
  }

  /// A browser window below the windows already there.
  Hwnd AddBrowser(const char* caption = "Startseite - Microsoft Internet Explorer") {
    return desk.Add(WindowDesc("IEFrame", caption));
  }
  std::vector<Hwnd> AddBrowsers(int count) {
    std::vector<Hwnd> windows;
    for (int i = 0; i < count; ++i) windows.push_back(AddBrowser());
    return windows;
  }
  bool Maximized(Hwnd h) { return desk.Window(h).maximized && !desk.Window(h).minimized; }
  int MaximizedCount(const std::vector<Hwnd>& windows) {
    int count = 0;
    for (Hwnd h : windows) count += desk.Exists(h) && Maximized(h);
    return count;
  }

  /// A stored window setting, as a REG_SZ with its NUL.
  void Store(const std::string& name, const std::string& text) {
    reg.SetRaw(win::kHkeyCurrentUser, kSettingsKey, name, win::kRegSz, text + '\0');
  }
  /// The stored text (without the NUL), or "<none>".
  std::string Stored(const std::string& name) {
    auto value = reg.Get(win::kHkeyCurrentUser, kSettingsKey, name);
    if (!value) return "<none>";
    std::string bytes = value->bytes;
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
  }

  /// Automatic mode's timer is on (its ticks may rest).
  bool TimerEnabled() const { return frm.Timer().Enabled(); }
  /// On, and resting: no tick comes until a window is noted.
  bool TimerPaused() const {
    return frm.Timer().Enabled() && frm.Timer().Pace() == TimerPace::Paused;
  }

  void HoldCtrl(bool down) { desk.SetKeyDown(win::kVkControl, down); }
  Hwnd Own() const { return form.WindowHandle(); }
  /// SetWindowPos calls on the own window with that insert-after, neither
  /// moving, sizing nor activating it.
  int OnTopCalls(Hwnd insertAfter) {
    int count = 0;
    for (const SimCall& c : desk.Calls())
      count += c.name == "SetWindowPos" && c.hwnd == Own() && c.a == insertAfter &&
               c.b == (win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate);
    return count;
  }

  SimDesktop desk;
  CountedWatch watch{desk};
  SimRegistry reg;
  SimText text;
  basRegistry registry{reg, text};
  SimForm form{desk, DesignTexts()};  // the own window "Wendax" comes first in the Z-order
  frmWendax frm{form, desk, watch, registry, text};
};

class FormTest : public ::testing::Test, public FormWorld {};

/// Automatic mode and its ticks, loaded.
class TicksTest : public FormTest {
 protected:
  void SetUp() override { form.Load(); }

  /// Automatic mode, then the ticks until one no longer walks, and past the
  /// moments in which a program may still place a window just maximized.
  void GoQuiet() {
    form.ClickCheckBox();
    for (int i = 0; i < 5 && TickWalks(); ++i) {
    }
    ASSERT_FALSE(TickWalks()) << "the ticks never went quiet";
    PastPlacing();
  }
  /// Lets the moments pass in which a program may place a window a cycle
  /// just maximized normal again.
  void PastPlacing() { form.RunFor(QuietTicks::kPlacedAgainMs); }
  /// Whether a tick came (the ticks were not paused) and walked the
  /// top-level windows.
  bool TickWalks() {
    desk.ClearCalls();
    return form.Tick() && desk.CallCount("GetWindow") > 0;
  }
};

}  // namespace wendax
