// Text conversion at the platform boundary and the case-insensitive
// comparisons built on it. Texts are Unicode (std::wstring) inside the
// program and cross to the window manager and registry in the system's ANSI
// code page.
#pragma once
#include <string>

namespace wendax {

class TextApi {
 public:
  virtual ~TextApi() = default;
  /// Unicode to the system's ANSI code page; what it cannot map becomes '?'.
  virtual std::string ToAnsi(const std::wstring& text) const = 0;
  virtual std::wstring FromAnsi(const std::string& bytes) const = 0;
  /// The system's case mapping, used for every comparison without regard to case.
  virtual std::wstring ToLower(const std::wstring& text) const = 0;
  /// The user locale's decimal separator, used when numbers are written as text.
  virtual wchar_t DecimalSeparator() const = 0;
};

bool EqualsNoCase(const TextApi& text, const std::wstring& a, const std::wstring& b);
/// Whether needle occurs in haystack at any position; an empty needle occurs everywhere.
bool ContainsNoCase(const TextApi& text, const std::wstring& haystack, const std::wstring& needle);

}  // namespace wendax
