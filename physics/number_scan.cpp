#include "physics/number_scan.h"

#include <cstring>
#include <limits>

#include "physics/big_integer.h"

namespace scatrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An exponent written beyond this reads as this; every nonzero number is then out of range.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Integers of up to 15 digits are exact doubles, and so is their product with a power of ten
// as long as it stays below 10^15.
constexpr int kExactDigits = 15;

int BitWidth(std::uint64_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

DoubleConversion Signed(double magnitude, bool negative) {
  return {negative ? -magnitude : magnitude, false};
}

DoubleConversion Overflow(bool negative) {
  const double inf = std::numeric_limits<double>::infinity();
  return {negative ? -inf : inf, true};
}

// The double nearest to (q + f) * 2^k, where 2^54 <= q < 2^56 and the fraction f lies in [0, 1),
// nonzero exactly when `inexact`; ties to even, with the subnormal and overflow limits of IEEE
// 754 double precision.
DoubleConversion Round(std::uint64_t q, bool inexact, int k, bool negative) {
  int shift = BitWidth(q) - 53;
  if (k + shift < -1074) shift = -1074 - k;
  std::uint64_t kept = 0;
  bool half = false, rest = true;
  if (shift < 64) {
    kept = q >> shift;
    half = ((q >> (shift - 1)) & 1) != 0;
    rest = inexact || (q & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
  }
  if (half && (rest || (kept & 1) != 0)) ++kept;
  int exponent = k + shift;
  if (kept == std::uint64_t{1} << 53) {
    kept >>= 1;
    ++exponent;
  }
  std::uint64_t bits = kept;  // a subnormal: exponent is -1074 and kept below 2^52
  if (kept >= std::uint64_t{1} << 52) {
    const int biased = exponent + 52 + 1023;
    if (biased >= 2047) return Overflow(negative);
    bits = (std::uint64_t(biased) << 52) | (kept - (std::uint64_t{1} << 52));
  }
  double magnitude = 0;
  std::memcpy(&magnitude, &bits, sizeof magnitude);
  return Signed(magnitude, negative);
}

}  // namespace

std::size_t ScanDecimal(std::string_view text, DecimalNumber& number) {
  constexpr int kMaxDigits = DecimalNumber::kMaxDigits;
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool anyDigit = false, moreDigits = false;
  int count = 0;
  std::int64_t exponent = 0;
  for (; i < n && IsDigit(text[i]); ++i) {
    anyDigit = true;
    const auto digit = static_cast<std::uint8_t>(text[i] - '0');
    if (count == 0 && digit == 0) continue;
    if (count < kMaxDigits) {
      number.digits[count++] = digit;
    } else {
      moreDigits = moreDigits || digit != 0;
      ++exponent;
    }
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && IsDigit(text[i]); ++i) {
      anyDigit = true;
      const auto digit = static_cast<std::uint8_t>(text[i] - '0');
      if (count == 0 && digit == 0) {
        --exponent;
      } else if (count < kMaxDigits) {
        number.digits[count++] = digit;
        --exponent;
      } else {
        moreDigits = moreDigits || digit != 0;
      }
    }
  }
  if (!anyDigit) return 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < n && IsDigit(text[j])) {
      std::int64_t written = 0;
      for (; j < n && IsDigit(text[j]); ++j) {
        if (written < kExponentLimit) written = written * 10 + (text[j] - '0');
      }
      exponent += negativeExponent ? -written : written;
      i = j;
    }
  }
  if (!moreDigits) {
    while (count > 0 && number.digits[count - 1] == 0) {
      --count;
      ++exponent;
    }
  }
  number.negative = negative;
  number.digitCount = count;
  number.moreDigits = moreDigits;
  number.exponent = exponent;
  return i;
}

DoubleConversion ToDouble(const DecimalNumber& number) {
  const bool negative = number.negative;
  const int count = number.digitCount;
  if (count == 0) return Signed(0.0, negative);
  // The value lies in [10^(lead - 1), 10^lead).
  const std::int64_t lead = count + number.exponent;
  if (lead > 309) return Overflow(negative);      // at least 10^309
  if (lead < -323) return Signed(0.0, negative);  // below 10^-324, under half the least subnormal

  // Exact operands, so one correctly rounded operation gives the nearest double.
  if (!number.moreDigits && count <= kExactDigits && number.exponent >= -kMaxExactPower &&
      number.exponent <= kMaxExactPower + kExactDigits - count) {
    std::uint64_t digits = 0;
    for (int i = 0; i < count; ++i) digits = digits * 10 + number.digits[i];
    double value = static_cast<double>(digits);
    const int exponent = static_cast<int>(number.exponent);
    if (exponent < 0) {
      value /= kExactPowersOf10[-exponent];
    } else if (exponent <= kMaxExactPower) {
      value *= kExactPowersOf10[exponent];
    } else {
      value *= kExactPowersOf10[exponent - kMaxExactPower];
      value *= kExactPowersOf10[kMaxExactPower];
    }
    return Signed(value, negative);
  }

  // The value as the exact ratio numerator / denominator. Dropped nonzero digits become one
  // more digit 1: it lies strictly between the kept digits and their next value, as the true
  // value does, and no halfway point between doubles needs that many digits to be told apart.
  detail::BigInteger numerator(0), denominator(1);
  int i = 0;
  for (; i + 9 <= count; i += 9) {
    std::uint32_t chunk = 0;
    for (int j = i; j < i + 9; ++j) chunk = chunk * 10 + number.digits[j];
    numerator.MultiplyAdd(1'000'000'000, chunk);
  }
  for (; i < count; ++i) numerator.MultiplyAdd(10, number.digits[i]);
  auto exponent = static_cast<int>(number.exponent);  // within [-1124, 308] by the range checks
  if (number.moreDigits) {
    numerator.MultiplyAdd(10, 1);
    --exponent;
  }
  if (exponent >= 0) {
    numerator.MultiplyByPowerOf10(exponent);
  } else {
    denominator.MultiplyByPowerOf10(-exponent);
  }

  // Scaled by 2^-k so that the quotient q has 55 or 56 bits, then found bit by bit.
  const int k = numerator.BitLength() - denominator.BitLength() - 55;
  if (k < 0) {
    numerator.ShiftLeft(-k);
  } else {
    denominator.ShiftLeft(k);
  }
  denominator.ShiftLeft(55);
  std::uint64_t q = 0;
  for (int bit = 55; bit >= 0; --bit) {
    q <<= 1;
    if (Compare(numerator, denominator) >= 0) {
      numerator.Subtract(denominator);
      q |= 1;
    }
    if (bit > 0) numerator.ShiftLeft(1);
  }
  return Round(q, !numerator.IsZero(), k, negative);
}

}  // namespace scatrix
