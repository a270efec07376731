#include "physics/decimal_text.h"

#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace scatrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Float>
char* Write(char* out, Float value) {
  // {fmt}'s shortest digits, in its own notation: fixed for decimal exponents in [-4, 16), as
  // "123.45", "0.00012" or "1200", scientific otherwise, as "1.2e+16" or "1e-05".
  char text[kShortestTextSize];
  const char* p = text;
  const char* const end = fmt::format_to(text, FMT_COMPILE("{}"), value);
  // "inf", "-inf", "nan", "-nan", "0" and "-0" are already the text wanted.
  if (!std::isfinite(value) || value == 0) return std::copy(p, end, out);

  if (*p == '-') *out++ = *p++;
  // The digits without leading or trailing zeros, and the exponent: value = digits * 10^e.
  char digits[kShortestTextSize];
  int n = 0, e = 0;
  bool fraction = false;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      fraction = true;
      continue;
    }
    if (fraction) --e;
    if (n > 0 || *p != '0') digits[n++] = *p;
  }
  if (p != end) {
    const bool negativeExponent = p[1] == '-';
    int written = 0;
    for (p += 2; p != end; ++p) written = written * 10 + (*p - '0');
    e += negativeExponent ? -written : written;
  }
  for (; digits[n - 1] == '0'; --n) ++e;

  // Fixed notation for the exponents where it is not longer than scientific.
  const int lowest = n == 1 ? -n - 2 : -n - 3;
  const int highest = n == 1 ? 4 : 5;
  if (e >= lowest && e <= highest) {
    if (e >= 0) {
      // A whole value: its exact digits. Below 2^53 (2^24 for a float) every whole number is a
      // value, so those are the shortest padded with zeros; beyond, they may differ.
      constexpr auto kEveryWhole =
          static_cast<Float>(std::uint64_t{1} << std::numeric_limits<Float>::digits);
      const Float magnitude = std::fabs(value);
      if (magnitude >= kEveryWhole) return fmt::format_to(out, FMT_COMPILE("{:.0f}"), magnitude);
      return std::fill_n(std::copy_n(digits, n, out), e, '0');
    }
    const int whole = n + e;
    if (whole <= 0) {
      *out++ = '0';
      *out++ = '.';
      out = std::fill_n(out, -whole, '0');
      return std::copy_n(digits, n, out);
    }
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, n - whole, out);
  }

  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    out = std::copy_n(digits + 1, n - 1, out);
  }
  int exponent = e + n - 1;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) *out++ = static_cast<char>('0' + exponent / 100);
  *out++ = static_cast<char>('0' + exponent / 10 % 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return out;
}

}  // namespace

DecimalReading ReadDecimal(std::string_view text) {
  const char* first = text.data();
  const char* const last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '+' || *first == '-')) ++first;
  // fast_float reads the rest by the same rule once it begins with a digit or a point; what it
  // reads besides ("inf", "nan", a sign) cannot begin so.
  if (first == last || !(IsDigit(*first) || *first == '.')) return {};
  double magnitude = 0;
  const auto [end, error] = fast_float::from_chars(first, last, magnitude);
  // Only a point without digits is no number here. fast_float (3.9) gives an overflow as an
  // infinity and an underflow as a zero, with no error.
  if (error != std::errc()) return {};
  return {static_cast<std::size_t>(end - text.data()), negative ? -magnitude : magnitude,
          std::isinf(magnitude)};
}

char* WriteShortest(char* out, double value) { return Write(out, value); }

char* WriteShortest(char* out, float value) { return Write(out, value); }

}  // namespace scatrix
