#include "core/leading_number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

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
      if (c2 == 0x8B) return '+';                                                  // U+FF0B
      if (c2 == 0x8D) return '-';                                                  // U+FF0D
      if (c2 == 0x8E) return '.';                                                  // U+FF0E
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
  std::size_t i = 0;
  bool negative = false;
  if (i < chars.size() && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  std::string mantissa;
  std::size_t digits = 0;
  // Decimal exponent of the first significant digit, to tell overflow from underflow.
  long long leadExponent = 0;
  bool significant = false;
  long long intDigits = 0, leadingFractionZeros = 0;
  while (i < chars.size() && IsDigit(chars[i])) {
    if (chars[i] != '0') significant = true;
    if (significant) ++intDigits;
    mantissa.push_back(chars[i++]);
    ++digits;
  }
  if (i < chars.size() && chars[i] == '.') {
    mantissa.push_back(chars[i++]);
    while (i < chars.size() && IsDigit(chars[i])) {
      if (!significant) {
        if (chars[i] != '0') significant = true;
        else ++leadingFractionZeros;
      }
      mantissa.push_back(chars[i++]);
      ++digits;
    }
  }
  if (digits == 0) return 0.0;

  long long exponent = 0;
  if (i < chars.size() && (chars[i] == 'e' || chars[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < chars.size() && (chars[j] == '+' || chars[j] == '-')) expNegative = chars[j++] == '-';
    if (j < chars.size() && IsDigit(chars[j])) {
      while (j < chars.size() && IsDigit(chars[j])) {
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (chars[j] - '0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
    }
  }
  if (!significant) return negative ? -0.0 : 0.0;
  leadExponent = (intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1)) + exponent;

  std::string number = mantissa;
  if (exponent != 0) {
    number.push_back('e');
    number += std::to_string(exponent);
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = leadExponent > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

}  // namespace scatrix
