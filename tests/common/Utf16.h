// A text's bytes as the Unicode registry calls store it: UTF-16LE, with a
// character beyond the BMP as its surrogate pair (wchar_t is 32 bits on Linux).
#pragma once
#include <cstdint>
#include <string>

namespace wendax {

inline std::string Utf16Bytes(const std::wstring& text) {
  std::string bytes;
  const auto unit = [&bytes](std::uint32_t u) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  };
  for (const wchar_t c : text) {
    const auto ch = static_cast<std::uint32_t>(c);
    if (ch > 0xFFFF) {
      unit(0xD800 + ((ch - 0x10000) >> 10));
      unit(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      unit(ch);
    }
  }
  return bytes;
}

}  // namespace wendax
