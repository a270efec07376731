/*
 * Does exact unsigned arithmetic in a fixed array inside the object, with no heap use. A value is
 * built from 64 bits, scaled by multiplying and shifting in place, then compared, subtracted or
 * divided by a small number. The methods share a limb count, and limbs at or above it hold
 * leftovers that must not be read as part of the number. Keeping results within the capacity is
 * the caller's duty.
 */
#pragma once

#include <cstdint>

namespace scatrix::detail {

// An unsigned integer of up to 4096 bits, enough for the exact ratios of decimal and binary
// numbers that reading and printing doubles need (10^1124 times 2^60 at the most). Limbs are
// 32 bits, least significant first, with no leading zero limbs.
class BigInteger {
 public:
  static constexpr int kLimbs = 128;

  BigInteger() = default;
  explicit BigInteger(std::uint64_t value) { Assign(value); }
  BigInteger(const BigInteger& other) { *this = other; }
  BigInteger& operator=(const BigInteger& other) {
    // Copies only the limbs in use; the rest may never have been initialized.
    size_ = other.size_;
    for (int i = 0; i < size_; ++i) limb_[i] = other.limb_[i];
    return *this;
  }

  void Assign(std::uint64_t value) {
    size_ = 0;
    while (value != 0) {
      limb_[size_++] = static_cast<std::uint32_t>(value);
      value >>= 32;
    }
  }

  bool IsZero() const { return size_ == 0; }

  // The position of the highest set bit: 2^32 has two limbs, so 32 + 1 = 33; zero gives 0.
  int BitLength() const {
    if (size_ == 0) return 0;
    int bits = 32 * (size_ - 1);
    for (std::uint32_t top = limb_[size_ - 1]; top != 0; top >>= 1) ++bits;
    return bits;
  }

  // *this = *this * factor + addend, for a nonzero factor.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    // Starting the carry at the addend also makes zero work: the loop is skipped and the addend
    // becomes the value.
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limb_[i]} * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limb_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void MultiplyByPowerOf5(int exponent) {
    constexpr std::uint32_t kFive13 = 1220703125;  // 5^13, the largest power of 5 in 32 bits
    for (; exponent >= 13; exponent -= 13) MultiplyAdd(kFive13, 0);
    // At most 12 fives remain, so the product fits 32 bits; exponent 30 multiplies by 5^13 twice,
    // then by 625.
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) MultiplyAdd(rest, 0);
  }

  // Uses 10^n = 5^n * 2^n; the exponent must not be negative.
  void MultiplyByPowerOf10(int exponent) {
    MultiplyByPowerOf5(exponent);
    ShiftLeft(exponent);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbs = bits / 32, rest = bits % 32;
    if (rest == 0) {
      for (int i = size_ - 1; i >= 0; --i) limb_[i + limbs] = limb_[i];
    } else {
      limb_[size_ + limbs] = 0;
      // Runs from the top down so that no limb is overwritten before it is read.
      for (int i = size_ - 1; i >= 0; --i) {
        limb_[i + limbs + 1] |= limb_[i] >> (32 - rest);
        limb_[i + limbs] = limb_[i] << rest;
      }
    }
    for (int i = 0; i < limbs; ++i) limb_[i] = 0;
    size_ += limbs + (rest != 0 ? 1 : 0);
    Trim();
  }

  void Add(const BigInteger& other) {
    const int size = size_ > other.size_ ? size_ : other.size_;
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t sum = std::uint64_t{i < size_ ? limb_[i] : 0u} +
                                (i < other.size_ ? other.limb_[i] : 0u) + carry;
      limb_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    size_ = size;
    if (carry != 0) limb_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // *this -= other, which must not be larger.
  void Subtract(const BigInteger& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t difference =
          std::int64_t{limb_[i]} - (i < other.size_ ? other.limb_[i] : 0u) - borrow;
      // A negative difference borrows 2^32 from the next limb: 0 - 1 stores 0xFFFFFFFF and carries
      // a borrow of 1.
      borrow = difference < 0 ? 1 : 0;
      limb_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  // Divides by a nonzero divisor of 32 bits; returns the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t part = (remainder << 32) | limb_[i];
      // The remainder is below the divisor, so this quotient always fits one limb.
      limb_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  friend int Compare(const BigInteger& a, const BigInteger& b) {
    // Comparing sizes first is valid only because top limbs are never zero.
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  int size_ = 0;
  // The extra limb takes ShiftLeft's spill: shifting 1 by 4095 writes limb_[128] as zero before
  // Trim drops it.
  std::uint32_t limb_[kLimbs + 1];
};

}  // namespace scatrix::detail
