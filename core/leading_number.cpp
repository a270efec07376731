#include "core/leading_number.h"

#include <cmath>
#include <limits>
#include <string>

#include "physics/decimal_text.h"

namespace scatrix {

namespace {

// Next character of the text as ASCII: full-width digits, signs and point map to their ASCII
// forms, blanks come back as ' ', anything else that is not ASCII as '\x01'.
char NextChar(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(at);
  if (c == '\t') {
    ++at;
    return ' ';
  }
  if (c < 0x80) {
    ++at;
    return static_cast<char>(c);
  }
  if (at + 2 < text.size()) {
    const unsigned char c1 = byte(at + 1), c2 = byte(at + 2);
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) {  // U+3000 ideographic space
      at += 3;
      return ' ';
    }
    if (c == 0xEF && c1 == 0xBC) {
      at += 3;
      if (c2 >= 0x90 && c2 <= 0x99) return static_cast<char>('0' + (c2 - 0x90));  // U+FF10..19
      if (c2 == 0x8B) return '+';                                                 // U+FF0B
      if (c2 == 0x8D) return '-';                                                 // U+FF0D
      if (c2 == 0x8E) return '.';                                                 // U+FF0E
      return '\x01';
    }
  }
  ++at;
  return '\x01';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view text) {
  // The characters that may belong to a number, blanks dropped, up to the first that cannot.
  std::string chars;
  for (std::size_t at = 0; at < text.size();) {
    const char c = NextChar(text, at);
    if (c == ' ') continue;
    if (IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E') {
      chars.push_back(c);
      continue;
    }
    break;
  }

  // sign? digits* ('.' digits*)? with at least one digit, then (e sign? digits+)?
  const DecimalReading reading = ReadDecimal(chars);
  if (reading.overflow) return std::copysign(std::numeric_limits<double>::max(), reading.value);
  return reading.value;
}

}  // namespace scatrix
