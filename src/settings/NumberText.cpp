#include "settings/NumberText.h"

#include <cstdint>
#include <cstring>

// Both directions work on exact integers, never on floating-point arithmetic:
// the x87 unit of 32-bit Windows keeps excess precision where SSE does not.
// Nor on the C runtime's converters: mingw-w64's correctly rounded strtod and
// printf each add some 20 KB to the exe, and msvcrt.dll's own round a tie at
// the eighth digit away from zero and, on Windows itself, work from about 17
// digits, so the text and the number would depend on the system. So every
// build gives the same text and the same number on any system.

namespace wendax {
namespace {

/// A non-negative integer of up to 512 bits, in 32-bit limbs from the lowest.
/// Large enough for any float's exact digits and the parse's scaled numbers.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] ? 2 : limbs_[0] ? 1 : 0;
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      carry += static_cast<std::uint64_t>(limbs_[i]) * factor;
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry && size_ < kLimbs) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void ShiftLeft(int bits) {
    for (; bits > 0; bits -= 16) Multiply(1u << (bits < 16 ? bits : 16));
  }

  /// Divides in place; returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      rest = rest << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(rest / divisor);
      rest %= divisor;
    }
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    return static_cast<std::uint32_t>(rest);
  }

  bool IsZero() const { return size_ == 0; }

  int BitLength() const {
    if (size_ == 0) return 0;
    int bits = 32 * (size_ - 1);
    for (std::uint32_t top = limbs_[size_ - 1]; top; top >>= 1) ++bits;
    return bits;
  }

  /// The low 64 bits.
  std::uint64_t Low() const { return static_cast<std::uint64_t>(limbs_[1]) << 32 | limbs_[0]; }

 private:
  static constexpr int kLimbs = 16;
  std::uint32_t limbs_[kLimbs] = {};
  int size_ = 0;
};

constexpr int kSignificantDigits = 7;

}  // namespace

std::wstring NumberText(float value, wchar_t decimalSeparator) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 31;
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::wstring sign = negative ? L"-" : L"";
  if (biased == 0xFF) return sign + (fraction ? L"nan" : L"inf");
  if (biased == 0 && fraction == 0) return L"0";  // also -0, which would print "-0"

  // value = mantissa * 2^exponent, exactly; as a decimal, digits * 10^shift.
  const std::uint32_t mantissa = biased ? fraction | 0x800000 : fraction;
  const int exponent = (biased ? biased : 1) - 150;
  BigNumber number(mantissa);
  int shift = 0;
  if (exponent >= 0) {
    number.ShiftLeft(exponent);
  } else {
    for (int i = 0; i < -exponent; ++i) number.Multiply(5);  // m * 2^-k = m * 5^k / 10^k
    shift = exponent;
  }
  std::string all;  // every digit of the exact value, lowest first
  while (!number.IsZero()) all += static_cast<char>('0' + number.Divide(10));
  std::string digits(all.rbegin(), all.rend());
  int decimalExponent = static_cast<int>(digits.size()) - 1 + shift;  // of the first digit

  // Round to seven significant digits, half to even on an exact tie, as printf does.
  if (digits.size() > kSignificantDigits) {
    const char next = digits[kSignificantDigits];
    const bool rest = digits.find_first_not_of('0', kSignificantDigits + 1) != std::string::npos;
    const bool odd = (digits[kSignificantDigits - 1] - '0') % 2 == 1;
    digits.resize(kSignificantDigits);
    if (next > '5' || (next == '5' && (rest || odd))) {
      int i = kSignificantDigits - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {  // 9999999.5 -> 10000000
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++decimalExponent;
      }
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  std::wstring text = sign;
  auto append = [&text](const std::string& part) { text.append(part.begin(), part.end()); };
  if (decimalExponent < -4 || decimalExponent >= kSignificantDigits) {
    text += static_cast<wchar_t>(digits[0]);
    if (digits.size() > 1) {
      text += decimalSeparator;
      append(digits.substr(1));
    }
    const int magnitude = decimalExponent < 0 ? -decimalExponent : decimalExponent;
    text += decimalExponent < 0 ? L"E-" : L"E+";
    text += static_cast<wchar_t>(L'0' + magnitude / 10);  // two digits hold a float's
    text += static_cast<wchar_t>(L'0' + magnitude % 10);
  } else if (decimalExponent < 0) {
    text += L'0';
    text += decimalSeparator;
    text.append(static_cast<std::size_t>(-decimalExponent - 1), L'0');
    append(digits);
  } else {
    const std::size_t whole = static_cast<std::size_t>(decimalExponent) + 1;
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    append(digits.substr(0, whole));
    if (digits.size() > whole) {
      text += decimalSeparator;
      append(digits.substr(whole));
    }
  }
  return text;
}

namespace {

// More digits than these only count as whether any of them is non-zero; up to
// here the value is taken exactly.
constexpr int kMaxDigits = 19;
constexpr std::uint32_t kInfinityBits = 0x7F800000;

/// Walks a text with blanks, tabs and line feeds skipped wherever they stand.
class Cursor {
 public:
  explicit Cursor(const std::wstring& text) : text_(text) { Skip(); }
  /// The character under the cursor; L'\0' at the end, which nothing accepts.
  wchar_t Current() const { return at_ < text_.size() ? text_[at_] : L'\0'; }
  void Advance() {
    ++at_;
    Skip();
  }
  /// Takes the character under the cursor when it is `c`.
  bool Take(wchar_t c) {
    if (Current() != c) return false;
    Advance();
    return true;
  }

 private:
  static bool IsSkipped(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }
  void Skip() {
    while (at_ < text_.size() && IsSkipped(text_[at_])) ++at_;
  }
  const std::wstring& text_;
  std::size_t at_ = 0;
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

/// A decimal number as read: its value is digits * 10^scale, plus something
/// below the lowest digit when `sticky`.
struct Decimal {
  bool negative = false;
  bool anyDigit = false;  // none: the text holds no number
  std::uint64_t digits = 0;
  int count = 0;  // significant digits taken into `digits`
  long scale = 0;
  bool sticky = false;
};

/// Step 1: the optional sign, then digits with at most one point.
Decimal ReadSignificand(Cursor& at) {
  Decimal number;
  number.negative = at.Take(L'-');
  if (!number.negative) at.Take(L'+');
  bool point = false;
  for (;; at.Advance()) {
    const wchar_t c = at.Current();
    if (c == L'.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    number.anyDigit = true;
    const int digit = c - L'0';
    if (number.count < kMaxDigits) {
      if (number.digits != 0 || digit != 0) {  // leading zeros are not counted
        number.digits = number.digits * 10 + digit;
        ++number.count;
      }
      if (point) --number.scale;
    } else {
      if (!point) ++number.scale;
      if (digit != 0) number.sticky = true;
    }
  }
  return number;
}

/// Step 2: "E" or "e", an optional sign and digits scale the number; with no
/// digit after it ("12E") the letter is not part of the number.
void ReadExponent(Cursor& at, Decimal& number) {
  if (!at.Take(L'E') && !at.Take(L'e')) return;
  const bool negative = at.Take(L'-');
  if (!negative) at.Take(L'+');
  long exponent = 0;
  bool anyDigit = false;
  for (; IsDigit(at.Current()); at.Advance()) {
    if (exponent < 100000) exponent = exponent * 10 + (at.Current() - L'0');  // far past any float
    anyDigit = true;
  }
  if (anyDigit) number.scale += negative ? -exponent : exponent;
}

/// The double nearest to `number` * 2^`exponent` (plus something below its
/// lowest bit if `sticky`), rounded half to even: `mantissa` * 2^`exponent`
/// with 2^52 <= mantissa < 2^53.
void RoundToDouble(BigNumber number, int& exponent, bool sticky, std::uint64_t& mantissa) {
  const int excess = number.BitLength() - 53;
  bool half = false;
  if (excess > 0) {
    exponent += excess;
    for (int low = excess - 1; low > 0;) {  // all dropped bits but the highest
      const int step = low < 31 ? low : 31;
      if (number.Divide(1u << step)) sticky = true;
      low -= step;
    }
    half = number.Divide(2) != 0;
  }
  mantissa = number.Low();
  if (half && (sticky || (mantissa & 1))) ++mantissa;
  for (; mantissa < (std::uint64_t{1} << 52); mantissa <<= 1) --exponent;
  if (mantissa >> 53) {  // rounded up to the next power of two
    mantissa >>= 1;
    ++exponent;
  }
}

/// Step 3: the double nearest to a number of normal double range, as
/// `mantissa` * 2^`exponent` (see RoundToDouble).
void NearestDouble(const Decimal& decimal, std::uint64_t& mantissa, int& exponent) {
  // The exact value as number * 2^exponent: for a negative scale k, digits *
  // 2^s / 5^k, with s large enough that the quotient keeps 56 bits.
  BigNumber number(decimal.digits);
  bool sticky = decimal.sticky;
  exponent = 0;
  if (decimal.scale >= 0) {
    for (long k = 0; k < decimal.scale; ++k) number.Multiply(10);
  } else {
    const int k = static_cast<int>(-decimal.scale);
    const int s = 56 + 3 * k;  // 5^k < 2^(3k)
    number.ShiftLeft(s);
    for (int n = 0; n < k; ++n)
      if (number.Divide(5)) sticky = true;
    exponent = -s - k;
  }
  RoundToDouble(number, exponent, sticky, mantissa);
}

/// Step 4: the double `mantissa` * 2^`exponent` rounded to float, half to
/// even, as the bits of its magnitude; infinity above the largest float.
std::uint32_t FloatBits(std::uint64_t mantissa, int exponent) {
  const std::uint64_t largest = ((std::uint64_t{1} << 24) - 1) << 29;  // FLT_MAX as such a mantissa
  if (exponent > 75 || (exponent == 75 && mantissa > largest)) return kInfinityBits;

  // 24 bits, fewer below the normal range.
  int floatExponent = exponent + 29;
  if (floatExponent < -149) floatExponent = -149;
  const int drop = floatExponent - exponent;  // 29..56
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t rest = mantissa & ((half << 1) - 1);
  std::uint64_t floatMantissa = mantissa >> drop;
  if (rest > half || (rest == half && (floatMantissa & 1))) ++floatMantissa;
  // The bits of m * 2^e: a carry out of 24 bits moves into the exponent field,
  // and below the normal range the field stays 0.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(floatExponent + 149) << 23) +
         static_cast<std::uint32_t>(floatMantissa);
}

/// Steps 3 and 4 for any number read: the bits of the nearest float's magnitude.
std::uint32_t MagnitudeBits(const Decimal& number) {
  // Outside [1e-46, 1e39) the double is below half the smallest float or above
  // the largest; inside it, it is a normal double.
  const long firstDigit = number.count - 1 + number.scale;
  if (number.digits == 0 || firstDigit < -46) return 0;
  if (firstDigit >= 39) return kInfinityBits;
  std::uint64_t mantissa;
  int exponent;
  NearestDouble(number, mantissa, exponent);
  return FloatBits(mantissa, exponent);
}

float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

float ParseNumber(const std::wstring& text) {
  Cursor at(text);
  Decimal number = ReadSignificand(at);
  if (!number.anyDigit) return 0;
  ReadExponent(at, number);
  return FromBits((number.negative ? 0x80000000u : 0) | MagnitudeBits(number));
}

}  // namespace wendax
