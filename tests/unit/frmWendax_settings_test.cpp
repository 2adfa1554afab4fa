// The stored window settings: number text and parse, restore at load, store
// at unload.
#include <cmath>
#include <limits>
#include <map>

#include "frmWendax_test.h"
#include "settings/WindowSettings.h"

namespace wendax {
namespace {

struct TextCase {
  float value;
  wchar_t separator;
  const wchar_t* text;
};

TEST(NumberText, SevenSignificantDigitsAndTheLocaleSeparator) {
  const TextCase cases[] = {
      {0, L',', L"0"},
      {-0.0f, L',', L"0"},
      {12215, L',', L"12215"},
      {-15, L',', L"-15"},
      {100, L'.', L"100"},
      {1234567, L',', L"1234567"},
      {9999999, L',', L"9999999"},
      {0.5f, L',', L"0,5"},
      {0.5f, L'.', L"0.5"},
      {12215.5f, L',', L"12215,5"},
      {1.0f / 3, L',', L"0,3333333"},
      {0.0001f, L',', L"0,0001"},
      {1e-5f, L',', L"1E-05"},
      {10000000, L',', L"1E+07"},
      {12345678, L',', L"1,234568E+07"},
      {-12345678, L'.', L"-1.234568E+07"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value, c.separator), c.text);
  }
}

struct ParseCase {
  const wchar_t* text;
  float value;
};

TEST(ParseNumber, LeadingDecimalNumber) {
  const float inf = std::numeric_limits<float>::infinity();
  const ParseCase cases[] = {
      {L"12215", 12215},
      {L"1.000", 1},
      {L" - 12 ", -12},
      {L"+7", 7},
      {L"12,5", 12},
      {L"1 2\t3\n4", 1234},
      {L"\r5", 0},  // a carriage return is not skipped
      {L"1.2.3", 1.2f},
      {L".5", 0.5f},
      {L"5.", 5},
      {L"-.5", -0.5f},
      {L"0.1", 0.1f},
      {L"16777217", 16777216},  // rounded to float
      {L"1E3", 1000},
      {L"1e-2", 0.01f},
      {L"1 E 2", 100},
      {L"12E", 12},
      {L"1.234568E+07", 12345680},
      {L"1,234568E+07", 1},
      {L"", 0},
      {L"   ", 0},
      {L"abc", 0},
      {L"x12", 0},
      {L"--5", 0},
      {L"-", 0},
      {L".", 0},
      {L"E5", 0},
      {L"NaN", 0},
      {L"inf", 0},
      {L"1e39", inf},
      {L"-1e39", -inf},
      {L"1e400", inf},
      {L"99999999999999999999999999999999999999999", inf},
      {L"1e99999999999999999999", inf},
      {L"1e-400", 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    EXPECT_EQ(ParseNumber(c.text), c.value);
  }
}

TEST(ParseNumber, ReadsBackWhatIsWritten) {
  for (float v : {0.0f, 1.0f, -1.0f, 12215.0f, -750.0f, 15360.0f, 1234567.0f, 9999999.0f, 0.25f,
                  1e-5f, 10000000.0f, 0.5f}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ParseNumber(NumberText(v, L'.')), v);
  }
  for (int v = -20000; v <= 200000; v += 13) ASSERT_EQ(ParseNumber(NumberText(v, L',')), v);
}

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
       {{"Left", "0"}, {"Top", "0"}, {"onTop", "1"}, {"Bottom", "1"}, {"Killer", "1"},
        {"Language", "1"}},
       0, 0, true, true, true, 1},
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
    EXPECT_EQ(w.OnTopCalls(c.onTop ? win::HWND_TOPMOST : win::HWND_NOTOPMOST), 1);
    EXPECT_EQ(w.form.Checked(Ctl::oBottom), c.bottom);
    EXPECT_EQ(w.form.Checked(Ctl::oKiller), c.killer);
    EXPECT_EQ(w.frm.Language(), c.language);
    EXPECT_EQ(w.form.Caption(Ctl::oLanguage),
              c.language == 1 ? L"Spr&ache: Deutsch" : L"L&anguage: English");
    EXPECT_FALSE(w.form.Ended());
  }
}

class SettingsTest : public FormTest {};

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
  reg.SetRaw(win::HKEY_LOCAL_MACHINE, kSettingsKey, "Killer", win::REG_SZ, std::string("0", 2));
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
  reg.DenyValue(win::HKEY_CURRENT_USER, kSettingsKey, "onTop");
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
  registry.RootKey(win::HKEY_LOCAL_MACHINE);  // as the title read leaves it
  form.Close();
  EXPECT_EQ(Stored("Language"), "0");
  EXPECT_FALSE(reg.KeyExists(win::HKEY_LOCAL_MACHINE, kSettingsKey));
}

}  // namespace
}  // namespace wendax
