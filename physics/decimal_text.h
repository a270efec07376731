#pragma once

#include <cstddef>
#include <string_view>

namespace scatrix {

struct DecimalReading {
  std::size_t length = 0;  // characters the number takes, 0 when the text does not begin with one
  double value = 0;        // signed; an infinity when overflow
  bool overflow = false;   // the magnitude rounds beyond the largest finite double
};

// Reads the number at the start of the text: an optional sign (+ or -), digits with an optional
// decimal point (at least one digit in all), then an optional exponent of e or E, an optional
// sign and at least one digit; an e not followed so is not part of the number. Independent of
// the locale; nothing else ("inf", "nan", hex, a decimal comma) is read. The value is the double
// nearest to the number, ties to the even one, whatever the count of digits; magnitudes too
// small for a double round to a subnormal or to zero of the number's sign, as IEEE 754
// arithmetic does.
DecimalReading ReadDecimal(std::string_view text);

// Room that WriteShortest needs at `out` (the longest text is 24 characters).
inline constexpr std::size_t kShortestTextSize = 32;

// Writes the shortest decimal text that reads back as exactly the value; among several of that
// length the one nearest to the value, ties to an even last digit. Fixed notation where it is
// no longer than scientific (then with the exact digits of a whole value), scientific
// otherwise with a signed exponent of at least two digits: "100000", "0.0001", "1e+06", "1e-05",
// "1.5e+300". Not finite: "inf", "-inf", "nan", "-nan". These are the characters of the
// format-free std::to_chars, made independently of the locale. Returns the end of the text.
char* WriteShortest(char* out, double value);
char* WriteShortest(char* out, float value);

}  // namespace scatrix
