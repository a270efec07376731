#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scatrix {

// A number in decimal notation: (negative ? -1 : 1) * D * 10^exponent, where D is the integer
// written by the digits kept (no leading zeros; no trailing zeros either unless moreDigits).
// Digits beyond kMaxDigits are dropped, and moreDigits tells whether any of them was not zero;
// a double's nearest value never depends on more than 768 significant digits, so this loses
// nothing.
struct DecimalNumber {
  static constexpr int kMaxDigits = 800;

  bool negative = false;
  int digitCount = 0;  // 0 when the value is zero
  bool moreDigits = false;
  std::int64_t exponent = 0;
  std::uint8_t digits[kMaxDigits];  // 0..9, most significant first
};

// Reads the number at the start of the text: an optional sign (+ or -), digits with an optional
// decimal point (at least one digit in all), then an optional exponent of e or E, an optional
// sign and at least one digit; an e not followed so is not part of the number. Returns how many
// characters the number takes, 0 when the text does not begin with one. Independent of the
// locale; nothing else ("inf", "nan", hex, a decimal comma) is read.
std::size_t ScanDecimal(std::string_view text, DecimalNumber& number);

struct DoubleConversion {
  double value = 0;       // signed; an infinity when overflow
  bool overflow = false;  // the magnitude rounds beyond the largest finite double
};

// The double nearest to the number, ties to the even one; magnitudes too small for a double
// round to a subnormal or to zero of the number's sign, as IEEE 754 arithmetic does.
DoubleConversion ToDouble(const DecimalNumber& number);

}  // namespace scatrix
