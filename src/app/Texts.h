// Every text of the main window that changes with the language, one column per
// language, and the few that never change. The forms are laid out with these;
// they hold no texts of their own. A language is its place in the table: a
// third one is a column in Texts.cpp and, if it is to be named, a number here.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/FormHost.h"

namespace wendax {

struct LanguageTexts {
  // The controls and the menu, in the order the language switch sets them.
  const wchar_t* buttonCaption;  // bMaximiere
  const wchar_t* buttonTip;
  const wchar_t* boxCaption;  // oAutomatisch
  const wchar_t* boxTip;
  const wchar_t* onTop;
  const wchar_t* bottom;
  const wchar_t* killer;
  const wchar_t* language;  // names the language it switches to, in that language
  // The info box: line 2, line 5, and line 7 before the browser title.
  const wchar_t* credit;
  const wchar_t* moreInfo;
  const wchar_t* titleLabel;
};

/// The languages by number, the value of m_Language: the first is the one
/// the window is laid out in.
constexpr std::int16_t kGerman = 0;
constexpr std::int16_t kEnglish = 1;
std::int16_t LanguageCount();

/// The texts of `language`; those of the first language for a number that
/// names none.
const LanguageTexts& TextsOf(std::int16_t language);
/// The language whose number is exactly `value`; the first when none is.
std::int16_t LanguageNumbered(float value);
/// The language the language item switches `language` to: the next one in the
/// table, the first after the last or after a number that names none.
std::int16_t NextLanguage(std::int16_t language);

// The same in every language.
extern const wchar_t* const kMenuCaption;     // zzWendax
extern const wchar_t* const kUpdatesCaption;  // oUpdates
extern const wchar_t* const kInfoVersion;     // info box, line 1
extern const wchar_t* const kInfoHomepage;    // line 4, before the address
extern const wchar_t* const kHomepage;        // the build setting WENDAX_RELEASE_URL
extern const wchar_t* const kInfoTitle;       // the info box's title

/// What the main window is laid out with: every control's and menu item's text
/// in the first language.
std::vector<ControlText> DesignTexts();

}  // namespace wendax
