#include "app/Texts.h"

#include "app/ReleaseAddress.h"

#include <iterator>

namespace wendax {
namespace {

const LanguageTexts kLanguages[] = {
    {
        // kGerman
        L"IE Fenster ma&ximieren",
        L"alle MS Internet Explorer Fenster maximieren",
        L"&automatisch",
        L"automatisch alle 1,0 Sek. alle IE Fenster maximieren",
        L"&Wendax im Vordergrund",
        L"&maximierte IE Fenster in den Hintergrund stellen",
        L"IE &Werbefenster schlie\u00DFen",
        L"L&anguage: English",
        L"Autor: Wendax-Entwickler",
        L"Mehr Hinweise dort!",
        L"IE Titelkennung: '",
    },
    {
        // kEnglish
        L"Ma&ximize IE Windows",
        L"maximize all MS Internet Explorer windows",
        L"&automatic",
        L"maximize automatically every 1.0 sec. all IE windows",
        L"&Wendax on top",
        L"put &maximized IE windows into background",
        L"close IE &windows with ads",
        L"Spr&ache: Deutsch",
        L"Author: the Wendax developers",
        L"See there for more information.",
        L"IE title: '",
    },
};

constexpr std::int16_t kCount = static_cast<std::int16_t>(std::size(kLanguages));
static_assert(kEnglish < kCount, "every named language has a column");

}  // namespace

const wchar_t* const kMenuCaption = L"&Wendax 2.1";
const wchar_t* const kUpdatesCaption = L"&Updates";
const wchar_t* const kInfoVersion = L"Wendax V2.1";
const wchar_t* const kInfoHomepage = L"Homepage/Updates: ";
const wchar_t* const kHomepage = WENDAX_RELEASE_ADDRESS_W;
const wchar_t* const kInfoTitle = L"Wendax Info";

std::int16_t LanguageCount() { return kCount; }

const LanguageTexts& TextsOf(std::int16_t language) {
  return language > 0 && language < kCount ? kLanguages[language] : kLanguages[0];
}

std::int16_t LanguageNumbered(float value) {
  for (std::int16_t n = 0; n < kCount; ++n)
    if (value == n) return n;
  return 0;
}

std::int16_t NextLanguage(std::int16_t language) {
  return language >= 0 && language < kCount - 1 ? static_cast<std::int16_t>(language + 1) : 0;
}

std::vector<ControlText> DesignTexts() {
  const LanguageTexts& t = kLanguages[0];
  return {
      {Ctl::bMaximiere, t.buttonCaption, t.buttonTip},
      {Ctl::oAutomatisch, t.boxCaption, t.boxTip},
      {Ctl::zzWendax, kMenuCaption, nullptr},
      {Ctl::oOnTop, t.onTop, nullptr},
      {Ctl::oBottom, t.bottom, nullptr},
      {Ctl::oKiller, t.killer, nullptr},
      {Ctl::oLanguage, t.language, nullptr},
      {Ctl::oUpdates, kUpdatesCaption, nullptr},
  };
}

}  // namespace wendax
