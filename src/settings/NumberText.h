// The number codec of the stored window settings: how a number is written as
// text, and how any stored text is read back as a number.
#pragma once
#include <string>

namespace wendax {

/// A single-precision number as the system's default text shows it: at most
/// seven significant digits, trailing zeros dropped, `decimalSeparator` before
/// a fraction. Whole numbers come out as plain digits ("-15", "1234567").
/// Scientific form ("1,234568E+07", "1E-05") is used when the decimal exponent
/// of the rounded value is below -4 or above 6, like "%.7G"; the digits are
/// the exact value's, rounded half to even. Infinity and NaN come out as
/// "inf", "-inf", "nan" and "-nan" (which read back as 0).
std::wstring NumberText(float value, wchar_t decimalSeparator);

/// The leading decimal number of `text`: blanks, tabs and line feeds are
/// skipped wherever they stand; then an optional sign, digits with at most one
/// "." (whatever the locale), and an optional exponent ("E" or "e", optional
/// sign, digits). Reading stops at the first character that does not fit; no
/// digit before it gives 0. The double nearest to the number, rounded to the
/// nearest float (halves to even both times); beyond the float range the
/// result is +-infinity, below it 0. Exact for up to 19 significant digits;
/// further digits count only as to whether any of them is non-zero.
float ParseNumber(const std::wstring& text);

}  // namespace wendax
