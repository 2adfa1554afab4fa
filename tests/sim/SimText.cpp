#include "sim/SimText.h"

namespace wendax {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the page leaves undefined map
// to the C1 control of the same value, as MultiByteToWideChar does.
constexpr wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t FromByte(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return static_cast<wchar_t>(byte);
}

char ToByte(wchar_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == ch) return static_cast<char>(0x80 + i);
  }
  return '?';
}

wchar_t LowerChar(wchar_t ch) {
  if (ch >= L'A' && ch <= L'Z') return static_cast<wchar_t>(ch + 0x20);
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return static_cast<wchar_t>(ch + 0x20);
  // Greek and Cyrillic capitals, which paths hold (a profile named "Юрий").
  if ((ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) || (ch >= 0x410 && ch <= 0x42F))
    return static_cast<wchar_t>(ch + 0x20);
  if (ch >= 0x400 && ch <= 0x40F) return static_cast<wchar_t>(ch + 0x50);
  switch (ch) {
    case 0x0152:
      return 0x0153;  // Œ
    case 0x0160:
      return 0x0161;  // Š
    case 0x017D:
      return 0x017E;  // Ž
    case 0x0178:
      return 0x00FF;  // Ÿ
    default:
      return ch;
  }
}

}  // namespace

std::string SimText::ToAnsi(const std::wstring& text) const {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    // A UTF-16 surrogate pair is one character and becomes one '?'.
    if (sizeof(wchar_t) == 2 && ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() &&
        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    }
    bytes += ToByte(ch);
  }
  return bytes;
}

std::wstring SimText::FromAnsi(const std::string& bytes) const {
  std::wstring text;
  text.reserve(bytes.size());
  for (const char byte : bytes) text += FromByte(static_cast<unsigned char>(byte));
  return text;
}

std::wstring SimText::ToLower(const std::wstring& text) const {
  std::wstring lower = text;
  for (wchar_t& ch : lower) ch = LowerChar(ch);
  return lower;
}

}  // namespace wendax
