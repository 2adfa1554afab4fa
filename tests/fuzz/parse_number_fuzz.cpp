// The numeric parse of the stored window settings over any stored text: it
// never fails, never gives NaN, ignores blanks wherever they stand, and reads
// back every whole position the settings write.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimText.h"
#include "settings/NumberText.h"

namespace {

void Fail(const char* what, const std::wstring& text) {
  std::fprintf(stderr, "parse_number: %s for \"%ls\"\n", what, text.c_str());
  std::abort();
}

bool Same(float a, float b) { return a == b || (std::isinf(a) && a == b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte places an extra blank; the rest is the stored text, as it
  // comes out of the registry (ANSI bytes, Windows-1252 here).
  const std::size_t at = data[0];
  const wendax::SimText text;
  const std::wstring stored =
      text.FromAnsi(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  const float value = wendax::ParseNumber(stored);
  if (std::isnan(value)) Fail("NaN", stored);

  std::wstring blanked = stored;
  const wchar_t blanks[] = {L' ', L'\t', L'\n'};
  blanked.insert(at % (stored.size() + 1), 1, blanks[at % 3]);
  if (!Same(wendax::ParseNumber(blanked), value)) Fail("a blank changed the number", blanked);

  // Positions are whole twips; written with seven significant digits they read
  // back exactly, whatever the locale's separator.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e7f) {
    for (const wchar_t separator : {L'.', L','}) {
      const std::wstring written = wendax::NumberText(value, separator);
      if (!Same(wendax::ParseNumber(written), value == 0 ? 0.0f : value))
        Fail("a written number read back differently", written);
    }
  }
  return 0;
}
