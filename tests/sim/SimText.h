// Text conversion of the simulated platform: Windows-1252 as the ANSI code
// page and a case table covering ASCII, the Latin letters of that page and
// the basic Greek and Cyrillic letters.
#pragma once
#include <string>

#include "platform/TextApi.h"

namespace wendax {

class SimText : public TextApi {
 public:
  std::string ToAnsi(const std::wstring& text) const override;
  std::wstring FromAnsi(const std::string& bytes) const override;
  /// Lowers A-Z, the Latin-1 capitals (À..Þ without ×), Š Œ Ž Ÿ, Α..Ϋ and
  /// Ѐ..Я; nothing else (nothing outside the BMP, as on Windows).
  std::wstring ToLower(const std::wstring& text) const override;
  wchar_t DecimalSeparator() const override { return decimalSeparator_; }

  void SetDecimalSeparator(wchar_t separator) { decimalSeparator_ = separator; }

 private:
  wchar_t decimalSeparator_ = L'.';
};

}  // namespace wendax
