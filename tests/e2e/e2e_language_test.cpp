// The interface languages and the info box.
#include "e2e_fixture.h"

#include "app/ReleaseAddress.h"

namespace e2e {
namespace {

void ExpectTexts(HWND wendax, const Texts& t) {
  EXPECT_EQ(probe::Text(wendax), L"Wendax");
  HWND button = probe::Button(wendax);
  HWND box = probe::CheckBox(wendax);
  EXPECT_EQ(probe::Text(button), t.button);
  EXPECT_EQ(probe::Text(box), t.checkBox);
  EXPECT_EQ(probe::ToolTipOf(button), t.buttonTip);
  EXPECT_EQ(probe::ToolTipOf(box), t.checkBoxTip);
  const wchar_t* menu[] = {kMenuTitle, t.onTop, t.bottom, t.killer, nullptr, t.language, kUpdates};
  std::vector<probe::MenuItem> items = probe::ReadMenu(wendax);
  ASSERT_EQ(items.size(), std::size(menu));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].separator, menu[i] == nullptr);
    if (menu[i]) {
      EXPECT_EQ(items[i].text, menu[i]);
    }
  }
}

using Languages = WendaxTest;

TEST_F(Languages, TheMenuSwitchesEveryTextToEnglishAndBack) {
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.bottom));
  {
    SCOPED_TRACE("English");
    ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.language));
    ExpectTexts(wendax, kEnglish);
    EXPECT_TRUE(probe::MenuChecked(wendax, kEnglish.bottom)) << "check marks stay";
  }
  {
    SCOPED_TRACE("German again");
    ASSERT_TRUE(probe::ClickMenu(wendax, kEnglish.language));
    ExpectTexts(wendax, kGerman);
    EXPECT_TRUE(probe::MenuChecked(wendax, kGerman.bottom));
  }
}

TEST_F(Languages, AStoredEnglishStartsWithEnglishToolTipsThatSwitchToGerman) {
  SeedSetting(L"Language", L"1");
  ASSERT_TRUE(StartWendax());
  {
    SCOPED_TRACE("English from the start");
    ExpectTexts(wendax, kEnglish);
  }
  {
    SCOPED_TRACE("German after the switch");
    ASSERT_TRUE(probe::ClickMenu(wendax, kEnglish.language));
    ExpectTexts(wendax, kGerman);
  }
}

struct InfoTexts {
  const wchar_t* credit;  // the start of line 2
  const wchar_t* more;
  const wchar_t* title;  // line 7 up to the quoted browser title
};
const InfoTexts kGermanInfo = {L"Autor: ", L"Mehr Hinweise dort!", L"IE Titelkennung: '"};
const InfoTexts kEnglishInfo = {L"Author: ", L"See there for more information.", L"IE title: '"};

bool StartsWith(const std::wstring& s, const std::wstring& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::wstring> SplitAtReturns(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\r') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Opens the info box from the menu, checks its text line by line and closes
// it with OK.
void CheckInfoBox(HWND wendax, const InfoTexts& t, const std::wstring& browserTitle) {
  const probe::MenuItem* updates = nullptr;
  std::vector<probe::MenuItem> menu = probe::ReadMenu(wendax);
  updates = probe::FindMenuItem(menu, kUpdates);
  ASSERT_TRUE(updates);
  probe::PostMenu(wendax, updates->id);  // the box holds the program until OK
  const DWORD pid = probe::ProcessOf(wendax);
  HWND box = nullptr;
  ASSERT_TRUE(probe::WaitUntil([&] {
    box = probe::FindTopLevel(L"#32770", L"Wendax Info", pid);
    return box && IsWindowVisible(box);
  }));
  HWND text = probe::FindChildWithText(box, L"Static");
  ASSERT_TRUE(text);
  const std::wstring all = probe::Text(text);
  EXPECT_EQ(all.find(L'\n'), std::wstring::npos) << "lines end in a single return";
  std::vector<std::wstring> lines = SplitAtReturns(all);
  ASSERT_EQ(lines.size(), 7u) << probe::Narrow(all);
  EXPECT_EQ(lines[0], L"Wendax V2.1");
  EXPECT_TRUE(StartsWith(lines[1], t.credit)) << probe::Narrow(lines[1]);
  EXPECT_GT(lines[1].size(), std::wstring(t.credit).size());
  EXPECT_EQ(lines[2], L"");
  // The build's release address (WENDAX_RELEASE_URL).
  EXPECT_EQ(lines[3], L"Homepage/Updates: " WENDAX_RELEASE_ADDRESS_W) << probe::Narrow(lines[3]);
  EXPECT_EQ(lines[4], t.more);
  EXPECT_EQ(lines[5], L"");
  EXPECT_EQ(lines[6], t.title + browserTitle + L"'");

  HWND ok = probe::FindChildWithText(box, L"Button");
  ASSERT_TRUE(ok);
  EXPECT_EQ(GetDlgCtrlID(ok), IDOK) << "an OK button only";
  probe::PostClick(ok);
  EXPECT_TRUE(probe::WaitUntil([&] { return !IsWindow(box); }));
}

using InfoBox = WendaxTest;

TEST_F(InfoBox, TellsVersionCreditAddressAndBrowserTitleInEitherLanguage) {
  ASSERT_TRUE(StartWendax());
  {
    SCOPED_TRACE("German");
    CheckInfoBox(wendax, kGermanInfo, L"Internet Explorer");
  }
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.language));
  {
    SCOPED_TRACE("English");
    CheckInfoBox(wendax, kEnglishInfo, L"Internet Explorer");
  }
  ASSERT_TRUE(probe::ClickMenu(wendax, kEnglish.language));
  {
    SCOPED_TRACE("German again");
    CheckInfoBox(wendax, kGermanInfo, L"Internet Explorer");
  }
  HWND waiting = Open("class=IEFrame caption=\"Danach\" x=20 y=40 w=500 h=400");
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::Zoomed(waiting)) << "the window works on after the box";
}

TEST_F(InfoBox, NamesTheStoredBrowserTitleWhichCabinetWindowsAreMatchedWith) {
  SetBrowserTitle(L"Mein Browser");
  HWND titled = Open("class=CabinetWClass caption=\"Suche - MEIN browser\" x=20 y=40 w=500 h=400");
  HWND plain = Open("class=CabinetWClass caption=\"Internet Explorer\" x=60 y=40 w=500 h=400");
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::Zoomed(titled));
  EXPECT_FALSE(probe::Zoomed(plain));
  CheckInfoBox(wendax, kGermanInfo, L"Mein Browser");
}

}  // namespace
}  // namespace e2e
