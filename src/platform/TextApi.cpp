#include "platform/TextApi.h"

namespace wendax {

bool EqualsNoCase(const TextApi& text, const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && text.ToLower(a) == text.ToLower(b);
}

bool ContainsNoCase(const TextApi& text, const std::wstring& haystack, const std::wstring& needle) {
  return text.ToLower(haystack).find(text.ToLower(needle)) != std::wstring::npos;
}

}  // namespace wendax
