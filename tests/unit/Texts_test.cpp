// The table of texts and the languages by number: whatever columns it has,
// the switch visits each language once and comes back, a stored number brings
// its language back, and each language sets its own column.
#include <set>

#include "frmWendax_test.h"

namespace wendax {
namespace {

std::vector<std::wstring> SwitchedTexts(const SimForm& form) {
  return {form.Caption(Ctl::bMaximiere),   form.ToolTip(Ctl::bMaximiere),
          form.Caption(Ctl::oAutomatisch), form.ToolTip(Ctl::oAutomatisch),
          form.Caption(Ctl::oOnTop),       form.Caption(Ctl::oBottom),
          form.Caption(Ctl::oKiller),      form.Caption(Ctl::oLanguage)};
}

std::vector<std::wstring> Column(const LanguageTexts& t) {
  return {t.buttonCaption, t.buttonTip, t.boxCaption, t.boxTip,
          t.onTop,         t.bottom,    t.killer,     t.language};
}

TEST(Texts, TheSwitchVisitsEveryLanguageOnceAndComesBack) {
  ASSERT_GE(LanguageCount(), 2);
  std::set<int> seen;
  std::int16_t language = kGerman;
  for (int i = 0; i < LanguageCount(); ++i) {
    EXPECT_TRUE(seen.insert(language).second) << "language " << language << " twice";
    language = NextLanguage(language);
  }
  EXPECT_EQ(language, kGerman);
  EXPECT_EQ(NextLanguage(kGerman), kEnglish);
  for (std::int16_t other : {-1, 2, 99}) {  // numbers that name no language
    if (other < LanguageCount() && other >= 0) continue;
    EXPECT_EQ(NextLanguage(other), kGerman) << other;
    EXPECT_EQ(Column(TextsOf(other)), Column(TextsOf(kGerman))) << other;
  }
}

TEST(Texts, OnlyALanguagesExactNumberNamesIt) {
  for (std::int16_t n = 0; n < LanguageCount(); ++n) EXPECT_EQ(LanguageNumbered(n), n);
  for (float v : {-1.0f, 0.5f, 1.0001f, 99.0f, static_cast<float>(LanguageCount())})
    EXPECT_EQ(LanguageNumbered(v), kGerman) << v;
}

TEST(Texts, TheFormIsLaidOutInTheFirstLanguage) {
  FormWorld w;
  EXPECT_EQ(SwitchedTexts(w.form), Column(TextsOf(kGerman)));
  EXPECT_EQ(w.form.Caption(Ctl::zzWendax), kMenuCaption);
  EXPECT_EQ(w.form.Caption(Ctl::oUpdates), kUpdatesCaption);
}

TEST(Texts, EveryLanguageComesBackFromItsStoredNumber) {
  for (std::int16_t n = 0; n < LanguageCount(); ++n) {
    SCOPED_TRACE(testing::Message() << "language " << n);
    FormWorld w;
    w.Store("Language", std::to_string(n));
    w.form.Load();
    EXPECT_EQ(w.frm.Language(), n);
    EXPECT_EQ(SwitchedTexts(w.form), Column(TextsOf(n)));
    w.form.ClickMenu(Ctl::oUpdates);
    ASSERT_EQ(w.form.MessageBoxes().size(), 1u);
    EXPECT_NE(w.form.MessageBoxes()[0].text.find(TextsOf(n).credit), std::wstring::npos);
    w.form.Close();
    EXPECT_EQ(w.Stored("Language"), std::to_string(n));  // its digits
  }
}

}  // namespace
}  // namespace wendax
