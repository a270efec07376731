#pragma once

#include <cstddef>

namespace scatrix {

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
