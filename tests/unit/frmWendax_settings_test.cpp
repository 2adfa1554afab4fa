// The stored window settings: restore at load, store at unload.
#include <map>

#include "frmWendax_test.h"

namespace wendax {
namespace {

// --- restore at load --------------------------------------------------------

constexpr double W = SimForm::kScreenWidth;
constexpr double H = SimForm::kScreenHeight;
constexpr double D = W - SimForm::kInitialWidth - 1000;  // the default left

struct RestoreCase {
  const char* name;
  std::map<std::string, std::string> stored;
  double left, top;
  bool onTop, bottom, killer;
  int language;
};

TEST(RestoreWindowSettings, StoredValuesAndTheirBounds) {
  const RestoreCase cases[] = {
      {"first run", {}, D, 0, false, false, false, 0},
      {"stored place", {{"Left", "3000"}, {"Top", "450"}}, 3000, 450, false, false, false, 0},
      {"left -1", {{"Left", "-1"}}, D, 0, false, false, false, 0},
      {"left 0", {{"Left", "0"}}, 0, 0, false, false, false, 0},
      {"left W", {{"Left", "15360"}}, W, 0, false, false, false, 0},
      {"left above W", {{"Left", "15361"}}, D, 0, false, false, false, 0},
      {"left without digits", {{"Left", "links"}}, 0, 0, false, false, false, 0},
      {"left with a comma", {{"Left", "1234,9"}}, 1234, 0, false, false, false, 0},
      {"left too large", {{"Left", "1e39"}}, D, 0, false, false, false, 0},
      {"top negative", {{"Top", "-15"}}, D, 0, false, false, false, 0},
      {"top H", {{"Top", "11520"}}, D, H, false, false, false, 0},
      {"top above H", {{"Top", "11521"}}, D, 0, false, false, false, 0},
      {"top without digits", {{"Top", "oben"}}, D, 0, false, false, false, 0},
      {"onTop 1", {{"onTop", "1"}}, D, 0, true, false, false, 0},
      {"onTop 1.0", {{"onTop", "1.0"}}, D, 0, true, false, false, 0},
      {"onTop -1", {{"onTop", "-1"}}, D, 0, false, false, false, 0},
      {"onTop 2", {{"onTop", "2"}}, D, 0, false, false, false, 0},
      {"onTop 1,5", {{"onTop", "1,5"}}, D, 0, true, false, false, 0},
      {"Bottom 1", {{"Bottom", "1"}}, D, 0, false, true, false, 0},
      {"Bottom 0", {{"Bottom", "0"}}, D, 0, false, false, false, 0},
      {"Killer 1", {{"Killer", "1"}}, D, 0, false, false, true, 0},
      {"Killer ja", {{"Killer", "ja"}}, D, 0, false, false, false, 0},
      {"Language 1", {{"Language", "1"}}, D, 0, false, false, false, 1},
      {"Language 2", {{"Language", "2"}}, D, 0, false, false, false, 0},
      {"all six",
       {{"Left", "0"},
        {"Top", "0"},
        {"onTop", "1"},
        {"Bottom", "1"},
        {"Killer", "1"},
        {"Language", "1"}},
       0,
       0,
       true,
       true,
       true,
       1},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;
    for (const auto& [name, text] : c.stored) w.Store(name, text);
    w.form.Load();
    EXPECT_EQ(w.form.Left(), c.left);
    EXPECT_EQ(w.form.Top(), c.top);
    EXPECT_EQ(w.form.Checked(Ctl::oOnTop), c.onTop);
    EXPECT_EQ(w.form.Topmost(), c.onTop);
    EXPECT_EQ(w.OnTopCalls(c.onTop ? win::kHwndTopmost : win::kHwndNoTopmost), 1);
    EXPECT_EQ(w.form.Checked(Ctl::oBottom), c.bottom);
    EXPECT_EQ(w.form.Checked(Ctl::oKiller), c.killer);
    EXPECT_EQ(w.frm.Language(), c.language);
    EXPECT_EQ(w.form.Caption(Ctl::oLanguage),
              c.language == 1 ? L"Spr&ache: Deutsch" : L"L&anguage: English");
    EXPECT_FALSE(w.form.Ended());
  }
}

class SettingsTest : public FormTest {};

// The machine's language (its administrator's choice, written by the
// per-machine package) is every user's first one; a user's own stored
// language, whatever it says, always wins.
TEST(RestoreWindowSettings, AUserWithoutALanguageOfTheirOwnTakesTheMachines) {
  const char* const kMachineKey = "Software\\BELORAN\\Wendax";
  struct Case {
    const char* name;
    const char* user;     // the user's stored "Language", or none
    const char* machine;  // the machine's, or none
    int language;
  };
  const Case cases[] = {
      {"nothing anywhere", nullptr, nullptr, 0},
      {"machine English", nullptr, "1", 1},
      {"machine German", nullptr, "0", 0},
      {"machine 1.0", nullptr, "1.0", 1},
      {"machine 2", nullptr, "2", 0},
      {"machine without digits", nullptr, "English", 0},
      {"machine empty", nullptr, "", 0},
      {"user German, machine English", "0", "1", 0},
      {"user English, machine German", "1", "0", 1},
      {"user without digits, machine English", "Deutsch", "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormWorld w;
    if (c.user) w.Store("Language", c.user);
    if (c.machine)
      w.reg.SetRaw(win::kHkeyLocalMachine, kMachineKey, "Language", win::kRegSz,
                   std::string(c.machine) + '\0');
    w.form.Load();
    EXPECT_EQ(w.frm.Language(), c.language);
    EXPECT_EQ(w.form.Caption(Ctl::bMaximiere),
              c.language == 1 ? L"Ma&ximize IE Windows" : L"IE Fenster ma&ximieren");
    // The first unload makes it the user's own.
    w.form.Close();
    EXPECT_EQ(w.Stored("Language"), c.language == 1 ? "1" : "0");
    EXPECT_EQ(w.reg.OpenHandleCount(), 0u);
  }

  // Not the user's own key above the window settings, nor a value of another
  // type, nor the machine's window settings.
  struct Elsewhere {
    const char* name;
    std::int32_t root;
    const char* path;
    std::uint32_t type;
    std::string bytes;
  };
  const Elsewhere others[] = {
      {"user's Wendax key", win::kHkeyCurrentUser, kMachineKey, win::kRegSz, std::string("1", 2)},
      {"machine's window settings", win::kHkeyLocalMachine, "Software\\BELORAN\\Wendax\\Window",
       win::kRegSz, std::string("1", 2)},
      {"a number", win::kHkeyLocalMachine, kMachineKey, 4, std::string("\1\0\0\0", 4)},
  };
  for (const Elsewhere& o : others) {
    SCOPED_TRACE(o.name);
    FormWorld w;
    w.reg.SetRaw(o.root, o.path, "Language", o.type, o.bytes);
    w.form.Load();
    EXPECT_EQ(w.frm.Language(), 0);
  }
}

TEST_F(SettingsTest, DefaultLeftGoesThroughTheNumberText) {
  // A fractional default is written with the locale's comma, so its fraction
  // is lost on the way through the parse.
  text.SetDecimalSeparator(L',');
  form.SetWidth(2144.5);
  form.Load();
  EXPECT_EQ(form.Left(), 12215);
}

TEST_F(SettingsTest, KillerIsReadBelowTheCurrentUserAfterTheTitleRead) {
  Store("Killer", "1");
  reg.SetRaw(win::kHkeyLocalMachine, kSettingsKey, "Killer", win::kRegSz, std::string("0", 2));
  form.Load();
  EXPECT_TRUE(form.Checked(Ctl::oKiller));
}

TEST_F(SettingsTest, FirstUnloadCreatesTheKeyAndStoresAllSix) {
  form.Load();
  form.Close();
  const std::vector<std::string> created = {"Software\\BELORAN", "Software\\BELORAN\\Wendax",
                                            "Software\\BELORAN\\Wendax\\Window"};
  EXPECT_EQ(reg.Created(), created);
  EXPECT_EQ(Stored("Left"), "12215");
  EXPECT_EQ(Stored("Top"), "0");
  for (const char* name : {"onTop", "Bottom", "Killer", "Language"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Stored(name), "0");
  }
}

TEST_F(SettingsTest, UnloadStoresTheStateOfTheRun) {
  text.SetDecimalSeparator(L',');
  form.Load();
  for (Ctl item : {Ctl::oOnTop, Ctl::oBottom, Ctl::oKiller, Ctl::oLanguage}) form.ClickMenu(item);
  form.Move(1500.5, -30);
  form.Close();
  EXPECT_EQ(Stored("Left"), "1500,5");
  EXPECT_EQ(Stored("Top"), "-30");
  for (const char* name : {"onTop", "Bottom", "Killer", "Language"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Stored(name), "1");
  }

  // The next run reads them back.
  FormWorld next;
  for (const char* name : {"Left", "Top", "onTop", "Bottom", "Killer", "Language"})
    next.Store(name, Stored(name));
  next.form.Load();
  EXPECT_EQ(next.form.Left(), 1500);
  EXPECT_EQ(next.form.Top(), 0);  // a negative top is not accepted
  EXPECT_TRUE(next.form.Checked(Ctl::oOnTop) && next.form.Checked(Ctl::oBottom) &&
              next.form.Checked(Ctl::oKiller));
  EXPECT_EQ(next.frm.Language(), 1);
}

TEST_F(SettingsTest, SixWritesInOrderEachStandingAlone) {
  form.Load();
  reg.DenyValue(win::kHkeyCurrentUser, kSettingsKey, "onTop");
  Store("onTop", "1");  // what an earlier run left
  reg.ClearCalls();
  form.ClickMenu(Ctl::oBottom);
  form.Close();
  std::vector<std::string> writes;
  for (const SimRegistry::Call& call : reg.Calls())
    if (call.op == "RegSetValueExA") writes.push_back(call.value);
  const std::vector<std::string> expected = {"Left",   "Top",    "onTop",
                                             "Bottom", "Killer", "Language"};
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(Stored("onTop"), "1");  // the failed write kept the old value
  EXPECT_EQ(Stored("Bottom"), "1");
  EXPECT_EQ(Stored("Language"), "0");
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST_F(SettingsTest, EveryAccessAssignsTheCurrentUserFirst) {
  form.Load();
  registry.RootKey(win::kHkeyLocalMachine);  // as the title read leaves it
  form.Close();
  EXPECT_EQ(Stored("Language"), "0");
  EXPECT_FALSE(reg.KeyExists(win::kHkeyLocalMachine, kSettingsKey));
}

}  // namespace
}  // namespace wendax
