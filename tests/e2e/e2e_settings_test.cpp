// The stored window settings, seen in the registry and on the screen.
#include <cwchar>
#include <ostream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using StoredSettings = WendaxTest;

std::wstring Setting(const wchar_t* name) {
  std::wstring value;
  return ReadSetting(name, &value) ? value : L"<missing>";
}

long Twips(long pixels, long dpi) { return MulDiv(pixels, 1440, dpi); }

TEST_F(StoredSettings, ANormalCloseStoresPlaceAndOptions) {
  ASSERT_TRUE(StartWendax());
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.bottom));
  ASSERT_TRUE(probe::ClickMenu(wendax, kGerman.language));
  SetWindowPos(wendax, nullptr, 300, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(probe::WaitUntil([&] { return probe::Inspect(wendax).rect.left == 300; }));
  ASSERT_EQ(Setting(L"Bottom"), L"<missing>") << "nothing is written before the close";

  probe::PostClose(wendax);
  ASSERT_TRUE(WendaxProcess().WaitExit(10000));
  const SIZE dpi = probe::Dpi();
  const std::pair<const wchar_t*, std::wstring> stored[] = {
      {L"Left", std::to_wstring(Twips(300, dpi.cx))},
      {L"Top", std::to_wstring(Twips(150, dpi.cy))},
      {L"onTop", L"0"},
      {L"Bottom", L"1"},
      {L"Killer", L"0"},
      {L"Language", L"1"},
  };
  for (const auto& s : stored) {
    SCOPED_TRACE(probe::Narrow(s.first));
    EXPECT_EQ(Setting(s.first), s.second);
  }
}

TEST_F(StoredSettings, StoredValuesGiveThePlaceOptionsAndLanguageAtStart) {
  const std::pair<const wchar_t*, const wchar_t*> seeded[] = {
      {L"Left", L"1500"}, {L"Top", L"3000"}, {L"onTop", L"1"},
      {L"Bottom", L"1"},  {L"Killer", L"1"}, {L"Language", L"1"},
  };
  for (const auto& s : seeded) SeedSetting(s.first, s.second);
  ASSERT_TRUE(StartWendax());
  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(Near(w.rect.left, PixelsX(1500))) << probe::Describe(w);
  EXPECT_TRUE(Near(w.rect.top, PixelsY(3000))) << probe::Describe(w);
  EXPECT_TRUE(w.topmost) << probe::Describe(w);
  EXPECT_TRUE(probe::MenuChecked(wendax, kEnglish.onTop));
  EXPECT_TRUE(probe::MenuChecked(wendax, kEnglish.bottom));
  EXPECT_TRUE(probe::MenuChecked(wendax, kEnglish.killer));
  EXPECT_EQ(probe::Text(probe::Button(wendax)), kEnglish.button);
}

struct Garbage {
  const char* name;
  DWORD type;
  std::vector<BYTE> place;   // stored as "Left" and "Top"
  std::vector<BYTE> option;  // stored as the four options
  bool defaultPlace;         // else the place is (0, 0): no number reads as 0
};

void PrintTo(const Garbage& g, std::ostream* os) { *os << g.name; }

std::vector<BYTE> Bytes(const std::wstring& text) {
  const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}

class StoredGarbage : public WendaxTest, public testing::WithParamInterface<Garbage> {};

TEST_P(StoredGarbage, LeavesAWorkingWindowWithClearOptions) {
  const Garbage& g = GetParam();
  for (const wchar_t* name : {L"Left", L"Top"})
    SeedSettingBytes(name, g.place.data(), static_cast<DWORD>(g.place.size()), g.type);
  for (const wchar_t* name : {L"onTop", L"Bottom", L"Killer", L"Language"})
    SeedSettingBytes(name, g.option.data(), static_cast<DWORD>(g.option.size()), g.type);
  HWND waiting = Open("class=IEFrame caption=\"Wartet\" x=20 y=40 w=500 h=400");
  ASSERT_TRUE(StartWendax());

  probe::WindowInfo w = probe::Inspect(wendax);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.topmost);
  // The default place: the screen's width less the window's and 1000 twips.
  const long width = w.rect.right - w.rect.left;
  const long left = g.defaultPlace ? GetSystemMetrics(SM_CXSCREEN) - width - PixelsX(1000) : 0;
  EXPECT_TRUE(Near(w.rect.left, left)) << probe::Describe(w);
  EXPECT_EQ(w.rect.top, 0) << probe::Describe(w);
  for (const wchar_t* item : {kGerman.onTop, kGerman.bottom, kGerman.killer}) {
    SCOPED_TRACE(probe::Narrow(item));
    std::vector<probe::MenuItem> menu = probe::ReadMenu(wendax);
    const probe::MenuItem* m = probe::FindMenuItem(menu, item);
    ASSERT_TRUE(m) << "the German texts stay";
    EXPECT_FALSE(m->checked);
  }
  ASSERT_TRUE(probe::Click(probe::Button(wendax)));
  EXPECT_TRUE(probe::Zoomed(waiting));
}

const std::wstring kSpaces(300, L' ');

INSTANTIATE_TEST_SUITE_P(
    Settings, StoredGarbage,
    testing::Values(Garbage{"NoNumber", REG_SZ, Bytes(L"abc"), Bytes(L"ja"), false},
                    // A read that does not fit 255 bytes gives the default, so the 1 in
                    // front is never seen.
                    Garbage{"TooLong", REG_SZ, Bytes(L"1500" + kSpaces), Bytes(L"1" + kSpaces),
                            true},
                    Garbage{"Binary", REG_BINARY, {0xDE, 0xAD, 0xBE, 0xEF}, {0xFF, 0xFE}, false},
                    Garbage{"Dword", REG_DWORD, {1, 0, 0, 0}, {1, 0, 0, 0}, false}),
    [](const testing::TestParamInfo<Garbage>& info) { return std::string(info.param.name); });

// Windows ends the process after WM_ENDSESSION: the settings are written
// before, also from the background.
TEST_F(StoredSettings, TheEndOfTheSessionWritesThem) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "in the background" : "shown");
    DeleteSettings();
    HWND h = StartWendax();
    ASSERT_TRUE(h);
    ASSERT_TRUE(probe::ClickMenu(h, kGerman.bottom));
    if (background) {
      probe::ControlKeyHeld ctrl(h);
      ASSERT_TRUE(probe::Click(probe::CheckBox(h)));
    }
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                                    &result));
    EXPECT_TRUE(result) << "the session may end";
    SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &result);
    EXPECT_EQ(Setting(L"Bottom"), L"1");
    EXPECT_EQ(Setting(L"onTop"), background ? L"1" : L"0");
    EXPECT_EQ(Setting(L"Language"), L"0");
    probe::Process& p = WendaxProcess(background ? 1 : 0);
    p.Kill();
  }
}

}  // namespace
}  // namespace e2e
