#include "physics/number_print.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "physics/big_integer.h"

namespace scatrix {

namespace {

using detail::BigInteger;

// A value as sign, f * 2^e and class, read from the bits of a float or double.
struct Binary {
  bool negative = false;
  bool finite = true;
  bool nan = false;
  std::uint64_t f = 0;  // 0 for zero
  int e = 0;
  // The next value down is half as far away as the next value up: f is the first of its binade,
  // and that binade is not the lowest.
  bool closerBelow = false;
};

// The fields of an IEEE 754 binary format held in the unsigned `Bits`, with `kFractionBits`
// stored fraction bits.
template <typename Bits, int kFractionBits, typename Float>
Binary DecomposeFormat(Float value) {
  static_assert(sizeof(Bits) == sizeof(Float));
  constexpr int kBits = static_cast<int>(sizeof(Bits)) * 8;
  constexpr int kBiasedMax = (1 << (kBits - 1 - kFractionBits)) - 1;  // all exponent bits set
  constexpr int kBias = kBiasedMax / 2 + kFractionBits;  // value = f * 2^(biased - kBias)
  Bits bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Binary b;
  b.negative = (bits >> (kBits - 1)) != 0;
  const int biased = static_cast<int>((bits >> kFractionBits) & kBiasedMax);
  const Bits fraction = bits & ((Bits{1} << kFractionBits) - 1);
  if (biased == kBiasedMax) {
    b.finite = false;
    b.nan = fraction != 0;
  } else if (biased == 0) {
    b.f = fraction;
    b.e = 1 - kBias;
  } else {
    b.f = fraction | (Bits{1} << kFractionBits);
    b.e = biased - kBias;
    b.closerBelow = fraction == 0 && biased > 1;
  }
  return b;
}

Binary Decompose(double value) { return DecomposeFormat<std::uint64_t, 52>(value); }
Binary Decompose(float value) { return DecomposeFormat<std::uint32_t, 23>(value); }

struct Decimal {
  std::uint64_t digits = 0;  // no trailing zeros
  int length = 0;            // decimal digits in `digits`
  int exponent = 0;          // value = digits * 10^exponent
};

// digits * 10^exponent (digits above 0) as a Decimal: its trailing zeros moved to the exponent.
Decimal Trimmed(std::uint64_t digits, int exponent) {
  Decimal result{digits, 0, exponent};
  while (result.digits % 10 == 0) {
    result.digits /= 10;
    ++result.exponent;
  }
  for (std::uint64_t rest = result.digits; rest != 0; rest /= 10) ++result.length;
  return result;
}

int BitWidth(std::uint64_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// floor(log10(2^x)) or one less, for |x| below 10^5 (78913 / 2^18 is just under log10(2),
// 78914 / 2^18 just over it).
int FloorLog10OfPowerOf2(int x) { return x >= 0 ? (x * 78913) >> 18 : (x * 78914) >> 18; }

// A built-in unsigned integer with the operations of BigInteger that ShortestDigits uses, for the
// values whose exact ratios stay well inside its bits: most of those ever printed.
template <typename Unsigned>
class Fixed {
 public:
  explicit Fixed(std::uint64_t value) : v_(value) {}
  void Assign(std::uint64_t value) { v_ = value; }
  bool IsZero() const { return v_ == 0; }
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) { v_ = v_ * factor + addend; }
  void MultiplyByPowerOf10(int exponent) {
    for (; exponent > 0; --exponent) v_ *= 10;
  }
  void ShiftLeft(int bits) { v_ <<= bits; }
  void Add(const Fixed& other) { v_ += other.v_; }
  void Subtract(const Fixed& other) { v_ -= other.v_; }
  friend int Compare(const Fixed& a, const Fixed& b) {
    return a.v_ < b.v_ ? -1 : a.v_ > b.v_ ? 1 : 0;
  }

 private:
  Unsigned v_;
};

// Binary exponents for which 128 and 64 bits hold every number of ShortestDigits: the largest,
// ten times the final scale s, stays below 2^(9 - e) or 2^63 for e < 0, below 2^(e + 66)
// otherwise.
constexpr int kWideLowest = -116;
constexpr int kWideHighest = 56;
constexpr int kNarrowLowest = -52;

// The shortest digits of a positive finite value that read back to it. Every decimal strictly
// within half the gap to each neighbour reads back to the value; so does one exactly halfway
// when f is even, since the reading rounds ties to even. The digits come one by one from the
// exact ratio r / s of the value to a power of ten, with up and down the half gaps on the same
// scale, until the digits so far, or the same with the last one raised, lie in that interval.
template <typename Number>
Decimal ShortestDigits(const Binary& b) {
  Decimal result;
  const bool even = (b.f & 1) == 0;
  Number r(b.f), s(1), up(1), down(1);
  if (b.e >= 0) {
    r.ShiftLeft(b.e + 2);
    s.Assign(4);
    up.ShiftLeft(b.e + 1);
    down.ShiftLeft(b.closerBelow ? b.e : b.e + 1);
  } else {
    r.ShiftLeft(2);
    s.ShiftLeft(2 - b.e);
    up.Assign(2);
    down.Assign(b.closerBelow ? 1 : 2);
  }

  // k with 10^(k-1) <= value + up half gap < 10^k (boundary as the reading decides), so the
  // first digit is that of 10^(k-1); the estimate is never above it.
  int k = FloorLog10OfPowerOf2(b.e + BitWidth(b.f) - 1) + 1;
  if (k >= 0) {
    s.MultiplyByPowerOf10(k);
  } else {
    r.MultiplyByPowerOf10(-k);
    up.MultiplyByPowerOf10(-k);
    down.MultiplyByPowerOf10(-k);
  }
  const auto reachesHigh = [&] {
    Number high = r;
    high.Add(up);
    const int c = Compare(high, s);
    return even ? c >= 0 : c > 0;
  };
  while (reachesHigh()) {
    s.MultiplyAdd(10, 0);
    ++k;
  }

  for (;;) {
    r.MultiplyAdd(10, 0);
    up.MultiplyAdd(10, 0);
    down.MultiplyAdd(10, 0);
    int digit = 0;
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    const int c = Compare(r, down);
    const bool lowEnough = even ? c <= 0 : c < 0;  // the digits so far lie in the interval
    const bool highEnough = reachesHigh();         // so do they with the last digit raised
    if (lowEnough && highEnough) {
      Number twice = r;
      twice.ShiftLeft(1);
      const int half = Compare(twice, s);
      if (half > 0 || (half == 0 && digit % 2 == 1)) ++digit;
    } else if (highEnough) {
      ++digit;
    }
    result.digits = result.digits * 10 + static_cast<std::uint64_t>(digit);
    ++result.length;
    if (lowEnough || highEnough) break;
  }
  result.exponent = k - result.length;
  return result;
}

// The shortest digits of a value f * 2^e with f below 2^25 and e in [kQuickLowest, 0): the
// single-precision values of ordinary size. The value and the ends of its interval, times
// 10^11, are exact in 64 bits; digits are dropped from their integer parts while those of the
// ends still differ, keeping track of whether everything dropped was zero, and the last digit
// kept is rounded by the first one dropped, ties to even.
constexpr int kQuickLowest = -31;  // so the ends lie more than 10 apart at the first scale

Decimal QuickShortestDigits(const Binary& b) {
  constexpr std::uint64_t kScale = 100'000'000'000;  // 10^11
  const int shift = 2 - b.e;
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  const bool acceptBounds = (b.f & 1) == 0;  // ends that read back ties to even f
  const std::uint64_t mv = 4 * b.f * kScale, mp = (4 * b.f + 2) * kScale,
                      mm = (4 * b.f - (b.closerBelow ? 1 : 2)) * kScale;
  std::uint64_t vr = mv >> shift, vp = mp >> shift, vm = mm >> shift;
  bool vrZeros = (mv & mask) == 0;
  bool vmZeros = acceptBounds && (mm & mask) == 0;
  if (!acceptBounds && (mp & mask) == 0) --vp;
  int removed = 0, lastDigit = 0;
  const auto dropDigit = [&] {
    vrZeros = vrZeros && lastDigit == 0;
    lastDigit = static_cast<int>(vr % 10);
    vr /= 10;
    vp /= 10;
    vm /= 10;
    ++removed;
  };
  while (vp / 10 > vm / 10) {
    vmZeros = vmZeros && vm % 10 == 0;
    dropDigit();
  }
  if (vmZeros) {
    while (vm % 10 == 0) dropDigit();
  }
  if (vrZeros && lastDigit == 5 && vr % 2 == 0) lastDigit = 4;  // exactly halfway: stay even
  const bool up = (vr == vm && !vmZeros) || lastDigit >= 5;
  return Trimmed(vr + (up ? 1 : 0), removed - 11);
}

Decimal ShortestDigits(const Binary& b) {
  if (b.e <= 0 && b.e > -64 && (b.f & ((std::uint64_t{1} << -b.e) - 1)) == 0) {
    // A whole number below 2^precision: its neighbours are at most 1 away, so its own digits
    // are the shortest.
    return Trimmed(b.f >> -b.e, 0);
  }

  if (b.e >= kQuickLowest && b.e < 0 && b.f < (std::uint64_t{1} << 25))
    return QuickShortestDigits(b);
  if (b.e >= kNarrowLowest && b.e < 0) return ShortestDigits<Fixed<std::uint64_t>>(b);
  if (b.e >= kWideLowest && b.e <= kWideHighest) return ShortestDigits<Fixed<unsigned __int128>>(b);
  return ShortestDigits<BigInteger>(b);
}

char* WriteInteger(char* out, std::uint64_t value) {
  return std::to_chars(out, out + 20, value).ptr;
}

// The exact digits of a whole value f * 2^e.
char* WriteWhole(char* out, const Binary& b) {
  if (b.e <= 0) return WriteInteger(out, b.f >> -b.e);
  if (BitWidth(b.f) + b.e <= 64) return WriteInteger(out, b.f << b.e);
  BigInteger value(b.f);
  value.ShiftLeft(b.e);
  std::uint32_t groups[40];  // nine digits each, least significant first
  int count = 0;
  while (!value.IsZero()) groups[count++] = value.DivideSmall(1'000'000'000);
  out = WriteInteger(out, groups[--count]);
  while (count > 0) {
    char text[20];
    char* end = WriteInteger(text, groups[--count]);
    const auto length = static_cast<int>(end - text);
    std::memset(out, '0', static_cast<std::size_t>(9 - length));
    std::memcpy(out + 9 - length, text, static_cast<std::size_t>(length));
    out += 9;
  }
  return out;
}

char* Write(char* out, const Binary& b) {
  if (!b.finite) {
    if (b.negative) *out++ = '-';
    std::memcpy(out, b.nan ? "nan" : "inf", 3);
    return out + 3;
  }
  if (b.negative) *out++ = '-';
  if (b.f == 0) {
    *out++ = '0';
    return out;
  }
  const Decimal d = ShortestDigits(b);
  char digits[20];
  WriteInteger(digits, d.digits);
  const int n = d.length;

  // Fixed notation for the exponents where it is not longer than scientific.
  const int lowest = n == 1 ? -n - 2 : -n - 3;
  const int highest = n == 1 ? 4 : 5;
  if (d.exponent >= lowest && d.exponent <= highest) {
    if (d.exponent >= 0) return WriteWhole(out, b);
    const int whole = n + d.exponent;
    if (whole <= 0) {
      *out++ = '0';
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(-whole));
      out += -whole;
      std::memcpy(out, digits, static_cast<std::size_t>(n));
      return out + n;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(whole));
    out += whole;
    *out++ = '.';
    std::memcpy(out, digits + whole, static_cast<std::size_t>(n - whole));
    return out + (n - whole);
  }

  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
    out += n - 1;
  }
  int exponent = d.exponent + n - 1;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) *out++ = static_cast<char>('0' + exponent / 100);
  *out++ = static_cast<char>('0' + exponent / 10 % 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return out;
}

}  // namespace

char* WriteShortest(char* out, double value) { return Write(out, Decompose(value)); }

char* WriteShortest(char* out, float value) { return Write(out, Decompose(value)); }

}  // namespace scatrix
