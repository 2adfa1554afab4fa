#include "win32/Win32Text.h"

#include <windows.h>

namespace wendax {

std::string Win32Text::ToAnsi(const std::wstring& text) const {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  // No best fit: what the code page lacks becomes '?', never a look-alike
  // letter. UTF-8 maps everything and takes no such flag.
  const DWORD flags = ::GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size =
      ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, &bytes[0], size, nullptr, nullptr);
  return bytes;
}

std::wstring Win32Text::FromAnsi(const std::string& bytes) const {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, &text[0], size);
  return text;
}

std::wstring Win32Text::ToLower(const std::wstring& text) const {
  std::wstring lower = text;
  if (!lower.empty()) ::CharLowerBuffW(&lower[0], static_cast<DWORD>(lower.size()));
  return lower;
}

wchar_t Win32Text::DecimalSeparator() const {
  wchar_t separator[4] = {};
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) <= 0 ||
      separator[0] == L'\0') {
    return L'.';
  }
  return separator[0];
}

}  // namespace wendax
