// Stored window settings that the program never wrote: each of the six values
// replaced by a hostile form (empty, too long, another type, huge numbers,
// "NaN", "-0", ...). The window still comes up in a place on the screen, its
// options follow the one rule (only the number 1 ticks), its commands work,
// and the registry changes nowhere but in the six values when it unloads.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frmWendax_test.h"
#include "settings/NumberText.h"

namespace wendax {
namespace {

constexpr std::uint32_t REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7;
constexpr double W = SimForm::kScreenWidth;
constexpr double H = SimForm::kScreenHeight;
constexpr double D = W - SimForm::kInitialWidth - 1000;  // the default left
const float kInf = INFINITY;

struct Hostile {
  const char* label;
  std::uint32_t type;
  std::string bytes;
  /// The number it reads as; none when the read falls back to the default.
  std::optional<float> reads;
};

std::vector<Hostile> HostileForms() {
  return {
      {"empty", win::kRegSz, std::string(1, '\0'), 0.0f},
      {"no bytes at all", win::kRegSz, "", 0.0f},
      {"300 digits", win::kRegSz, std::string(300, '1') + '\0', std::nullopt},
      {"300 letters", win::kRegSz, std::string(300, 'x'), std::nullopt},
      // Whole or default: both give the same window.
      {"255 bytes without NUL", win::kRegSz, "1" + std::string(254, '0'), kInf},
      {"REG_BINARY one", REG_BINARY, "1", 1.0f},
      {"REG_BINARY junk", REG_BINARY, std::string("\xff\x00\x01", 3), 0.0f},
      {"REG_DWORD 1", REG_DWORD, std::string("\x01\x00\x00\x00", 4), 0.0f},
      {"REG_MULTI_SZ", REG_MULTI_SZ, std::string("1\0002\0\0", 5), 1.0f},
      {"huge", win::kRegSz, "1e39", kInf},
      {"huge digits", win::kRegSz, std::string(41, '9'), kInf},
      {"huge negative", win::kRegSz, "-1e39", -kInf},
      {"tiny", win::kRegSz, "1e-50", 0.0f},
      {"NaN", win::kRegSz, "NaN", 0.0f},
      {"-0", win::kRegSz, "-0", -0.0f},
      {"inf", win::kRegSz, "inf", 0.0f},
      {"1.#INF", win::kRegSz, "1.#INF", 1.0f},
      {"NUL inside", win::kRegSz, std::string("1\0005", 3), 1.0f},
      {"blanks first", win::kRegSz, " \t\n1", 1.0f},
      {"high bytes", win::kRegSz, "\x80\x81\xa0\xff", 0.0f},
      {"number and junk", win::kRegSz, "1abc", 1.0f},
  };
}

const char* const kSix[] = {"Left", "Top", "onTop", "Bottom", "Killer", "Language"};
const char* const kTitleKey = "Software\\Microsoft\\Internet Explorer\\Main";

// Sane values for the five that are not under test.
void StoreSane(FormWorld& w) {
  w.Store("Left", "3000");
  w.Store("Top", "450");
  for (const char* name : {"onTop", "Bottom", "Killer", "Language"}) w.Store(name, "0");
}

// Values beside the six that no load or unload may touch.
void StoreBystanders(FormWorld& w) {
  w.reg.SetRaw(win::kHkeyCurrentUser, kSettingsKey, "Notiz", win::kRegSz, std::string("bleibt", 7));
  w.reg.SetRaw(win::kHkeyCurrentUser, "Software\\BELORAN\\Wendax", "Left", win::kRegSz, "-5");
  w.reg.SetRaw(win::kHkeyLocalMachine, kSettingsKey, "Left", win::kRegSz, "1");
  w.reg.SetRaw(win::kHkeyLocalMachine, kTitleKey, "Window Title", win::kRegSz,
               std::string("Internet Explorer", 18));
}

std::vector<std::optional<SimRegistry::Value>> Bystanders(FormWorld& w) {
  return {w.reg.Get(win::kHkeyCurrentUser, kSettingsKey, "Notiz"),
          w.reg.Get(win::kHkeyCurrentUser, "Software\\BELORAN\\Wendax", "Left"),
          w.reg.Get(win::kHkeyLocalMachine, kSettingsKey, "Left"),
          w.reg.Get(win::kHkeyLocalMachine, kTitleKey, "Window Title")};
}

// The number text form with the simulated locale's ".".
std::string TextOf(double value) {
  const std::wstring text = NumberText(static_cast<float>(value), L'.');
  return std::string(text.begin(), text.end());
}

bool Same(const std::optional<SimRegistry::Value>& a, const std::optional<SimRegistry::Value>& b) {
  return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->bytes == b->bytes));
}

TEST(HostileSettings, EveryValueInEveryFormLeavesAWorkingWindow) {
  for (const char* name : kSix) {
    for (const Hostile& form : HostileForms()) {
      SCOPED_TRACE(testing::Message() << name << " stored as " << form.label);
      FormWorld w;
      StoreSane(w);
      StoreBystanders(w);
      w.reg.SetRaw(win::kHkeyCurrentUser, kSettingsKey, name, form.type, form.bytes);
      const auto bystanders = Bystanders(w);
      const Hwnd browser = w.AddBrowser();

      w.form.Load();
      ASSERT_FALSE(w.form.Ended());
      EXPECT_FALSE(w.form.Hidden());

      // Where the bounds of the restore put it: out of range or unreadable -> default.
      const std::string n = name;
      const float v = form.reads.value_or(n == "Left" ? static_cast<float>(D) : 0.0f);
      const double left = n != "Left" ? 3000 : (v < 0 || v > W) ? D : v;
      const double top = n != "Top" ? 450 : (v < 0 || v > H) ? 0 : v;
      EXPECT_EQ(w.form.Left(), left);
      EXPECT_EQ(w.form.Top(), top);
      EXPECT_EQ(w.form.Checked(Ctl::oOnTop), n == "onTop" && v == 1);
      EXPECT_EQ(w.form.Topmost(), n == "onTop" && v == 1);
      EXPECT_EQ(w.form.Checked(Ctl::oBottom), n == "Bottom" && v == 1);
      EXPECT_EQ(w.form.Checked(Ctl::oKiller), n == "Killer" && v == 1);
      EXPECT_EQ(w.frm.Language(), n == "Language" && v == 1 ? 1 : 0);

      // It works: the button maximizes, the menu toggles.
      w.form.ClickButton();
      EXPECT_TRUE(w.Maximized(browser));
      const bool onTop = w.form.Checked(Ctl::oOnTop);
      w.form.ClickMenu(Ctl::oOnTop);
      EXPECT_NE(w.form.Checked(Ctl::oOnTop), onTop);
      EXPECT_EQ(w.form.Topmost(), !onTop);

      // Loading and working read only.
      for (const auto& call : w.reg.Calls()) {
        EXPECT_NE(call.op.rfind("RegSet", 0), 0u) << call.op << " " << call.path;
        EXPECT_NE(call.op.rfind("RegCreate", 0), 0u) << call.op << " " << call.path;
      }
      w.reg.ClearCalls();

      // Unloading writes the six, in sane form, and nothing else; the place is
      // read before the window goes, as the unload handler reads it.
      const double leftAtClose = w.form.Left(), topAtClose = w.form.Top();
      w.form.Close();
      EXPECT_TRUE(w.form.Unloaded());
      EXPECT_TRUE(w.reg.Created().empty());
      for (const auto& call : w.reg.Calls()) {
        if (call.op.rfind("RegSet", 0) != 0 && call.op.rfind("RegCreate", 0) != 0) continue;
        EXPECT_EQ(call.path, kSettingsKey) << call.op;
        EXPECT_NE(std::find(std::begin(kSix), std::end(kSix), call.value), std::end(kSix))
            << call.op << " " << call.value;
      }
      for (const char* six : kSix) {
        const auto stored = w.reg.Get(win::kHkeyCurrentUser, kSettingsKey, six);
        ASSERT_TRUE(stored.has_value()) << six;
        EXPECT_EQ(stored->type, win::kRegSz) << six;
      }
      EXPECT_EQ(w.Stored("Left"), TextOf(leftAtClose));
      EXPECT_EQ(w.Stored("Top"), TextOf(topAtClose));
      const auto after = Bystanders(w);
      for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(Same(after[i], bystanders[i])) << i;
    }
  }
}

}  // namespace
}  // namespace wendax
