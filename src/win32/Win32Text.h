// Text conversion on the system's ANSI code page and case mapping.
#pragma once
#include "platform/TextApi.h"

namespace wendax {

class Win32Text : public TextApi {
 public:
  std::string ToAnsi(const std::wstring& text) const override;
  std::wstring FromAnsi(const std::string& bytes) const override;
  std::wstring ToLower(const std::wstring& text) const override;
  /// The user locale's separator; '.' if the locale cannot be read.
  wchar_t DecimalSeparator() const override;
};

}  // namespace wendax
