// The two interface languages and the info box.
#include "frmWendax_test.h"

#include "app/ReleaseAddress.h"

namespace wendax {
namespace {

// Every text the language switch sets, in the order it sets them.
using Texts = std::vector<std::wstring>;

Texts Read(const SimForm& form) {
  return {form.Caption(Ctl::bMaximiere),   form.ToolTip(Ctl::bMaximiere),
          form.Caption(Ctl::oAutomatisch), form.ToolTip(Ctl::oAutomatisch),
          form.Caption(Ctl::oOnTop),       form.Caption(Ctl::oBottom),
          form.Caption(Ctl::oKiller),      form.Caption(Ctl::oLanguage)};
}

const Texts kGerman = {L"IE Fenster ma&ximieren",
                       L"alle MS Internet Explorer Fenster maximieren",
                       L"&automatisch",
                       L"automatisch alle 1,0 Sek. alle IE Fenster maximieren",
                       L"&Wendax im Vordergrund",
                       L"&maximierte IE Fenster in den Hintergrund stellen",
                       L"IE &Werbefenster schlie\u00DFen",
                       L"L&anguage: English"};

const Texts kEnglish = {L"Ma&ximize IE Windows",
                        L"maximize all MS Internet Explorer windows",
                        L"&automatic",
                        L"maximize automatically every 1.0 sec. all IE windows",
                        L"&Wendax on top",
                        L"put &maximized IE windows into background",
                        L"close IE &windows with ads",
                        L"Spr&ache: Deutsch"};

const wchar_t* const kGermanInfo =
    L"Wendax V2.1\rAutor: Wendax-Entwickler\r\rHomepage/Updates: " WENDAX_RELEASE_ADDRESS_W L"\r"
    L"Mehr Hinweise dort!\r\rIE Titelkennung: 'Internet Explorer'";
const wchar_t* const kEnglishInfo =
    L"Wendax V2.1\rAuthor: the Wendax developers\r\rHomepage/Updates: " WENDAX_RELEASE_ADDRESS_W L"\r"
    L"See there for more information.\r\rIE title: 'Internet Explorer'";

class LanguageTest : public FormTest {
 protected:
  void SetUp() override { form.Load(); }
  std::wstring LastInfo() {
    EXPECT_FALSE(form.MessageBoxes().empty());
    if (form.MessageBoxes().empty()) return L"";
    EXPECT_EQ(form.MessageBoxes().back().title, L"Wendax Info");
    return form.MessageBoxes().back().text;
  }
};

TEST_F(LanguageTest, StartsGermanAndSwitchesBackAndForth) {
  EXPECT_EQ(Read(form), kGerman);
  form.ClickMenu(Ctl::oLanguage);
  EXPECT_EQ(frm.Language(), 1);
  EXPECT_EQ(Read(form), kEnglish);
  form.ClickMenu(Ctl::oLanguage);
  EXPECT_EQ(frm.Language(), 0);
  EXPECT_EQ(Read(form), kGerman);
}

TEST_F(LanguageTest, SwitchLeavesTheOtherTextsAndTheOptions) {
  form.ClickMenu(Ctl::oBottom);
  form.ClickCheckBox();
  form.ClickMenu(Ctl::oLanguage);
  EXPECT_EQ(form.Caption(Ctl::zzWendax), L"&Wendax 2.1");
  EXPECT_EQ(form.Caption(Ctl::oUpdates), L"&Updates");
  EXPECT_EQ(form.WindowCaption(), L"Wendax");
  EXPECT_TRUE(form.Checked(Ctl::oBottom));
  EXPECT_FALSE(form.Checked(Ctl::oOnTop));
  EXPECT_EQ(form.CheckBoxValue(), 1);
}

TEST_F(LanguageTest, InfoBoxInBothLanguages) {
  form.ClickMenu(Ctl::oUpdates);
  EXPECT_EQ(LastInfo(), kGermanInfo);
  form.ClickMenu(Ctl::oLanguage);
  form.ClickMenu(Ctl::oUpdates);
  EXPECT_EQ(LastInfo(), kEnglishInfo);
  form.ClickMenu(Ctl::oLanguage);
  form.ClickMenu(Ctl::oUpdates);
  EXPECT_EQ(LastInfo(), kGermanInfo);
  EXPECT_EQ(form.MessageBoxes().size(), 3u);
}

TEST_F(LanguageTest, InfoBoxShowsTheBrowserTitleOfTheRun) {
  frm.Maximizer().m_IE5Titel = L"Wine Internet Explorer";
  form.ClickMenu(Ctl::oLanguage);
  form.ClickMenu(Ctl::oUpdates);
  const std::wstring info = LastInfo();
  const std::wstring lastLine = L"\rIE title: 'Wine Internet Explorer'";
  ASSERT_GE(info.size(), lastLine.size());
  EXPECT_EQ(info.substr(info.size() - lastLine.size()), lastLine);
}

TEST(LanguageAtStart, StoredEnglishSwitchesOnceAtLoad) {
  FormWorld w;
  w.Store("Language", "1");
  w.form.Load();
  EXPECT_EQ(Read(w.form), kEnglish);
  w.form.ClickMenu(Ctl::oUpdates);
  ASSERT_EQ(w.form.MessageBoxes().size(), 1u);
  EXPECT_EQ(w.form.MessageBoxes()[0].text, kEnglishInfo);
}

}  // namespace
}  // namespace wendax
