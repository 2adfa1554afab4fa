#include "settings/WindowSettings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace wendax {

std::wstring NumberText(float value, wchar_t decimalSeparator) {
  if (value == 0) return L"0";  // also -0, which would print "-0"
  char buffer[32];
  // "general" with precision 7 is "%.7g" without the C locale's decimal point.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::wstring text;
  for (const char* p = buffer; p != result.ptr; ++p) {
    if (*p == '.')
      text += decimalSeparator;
    else if (*p == 'e')
      text += L'E';
    else
      text += static_cast<wchar_t>(*p);
  }
  return text;
}

namespace {

bool IsSkipped(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

float ParseNumber(const std::wstring& text) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && IsSkipped(text[i])) ++i;
  };

  // Gather the number in the form from_chars reads: [-]digits[.digits][e[-]digits].
  std::string number;
  skip();
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    if (text[i] == L'-') number += '-';
    ++i;
  }
  bool anyDigit = false, point = false, nonZero = false;
  int intDigits = 0;      // integer digits from the first non-zero one on
  int fractionZeros = 0;  // zeros after the point before the first non-zero digit
  for (skip(); i < text.size(); ++i, skip()) {
    wchar_t c = text[i];
    if (IsDigit(c)) {
      number += static_cast<char>(c);
      anyDigit = true;
      if (c != L'0') nonZero = true;
      if (!point && nonZero) ++intDigits;
      if (point && !nonZero) ++fractionZeros;
    } else if (c == L'.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;

  long exponent = 0;
  if (i < text.size() && (text[i] == L'E' || text[i] == L'e')) {
    std::size_t j = i + 1;
    auto skipAt = [&] {
      while (j < text.size() && IsSkipped(text[j])) ++j;
    };
    skipAt();
    bool negative = false;
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) negative = text[j++] == L'-';
    std::string digits;
    for (skipAt(); j < text.size() && IsDigit(text[j]); ++j, skipAt()) {
      if (exponent < 100000) exponent = exponent * 10 + (text[j] - L'0');
      digits += static_cast<char>(text[j]);
    }
    if (!digits.empty()) {
      if (negative) exponent = -exponent;
      number += 'e' + std::to_string(exponent);
    } else {
      exponent = 0;  // "12E" is 12
    }
  }

  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  bool negative = number[0] == '-';
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell the two apart by magnitude.
    value = (intDigits > 0 ? intDigits : -fractionZeros) + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  }
  if (std::fabs(value) > std::numeric_limits<float>::max())
    return negative ? -std::numeric_limits<float>::infinity()
                    : std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace wendax
