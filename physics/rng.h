#pragma once

#include <array>
#include <string_view>

namespace scatrix {

// Additive lagged-Fibonacci generator, lags 24 and 55, modulus 16384.
// Arrays are 1-based: RngState[1..55], RandomDraws[1..3]; slot 0 is never used.
class Rng {
 public:
  static constexpr int RngModulus = 16384;
  static constexpr double RngDivisor = 16384.1;
  // The largest draw the generator can return, (RngModulus - 1) / RngDivisor.
  static constexpr double kLargestDraw = (RngModulus - 1) / RngDivisor;

  // Fixed fill: 3783 doubled modulo 16384, cursors at 24 and 55.
  void Fill();
  // Discards 100 * minutes + seconds + 500 draws; minutes from the first "HH:MM:SS" reading,
  // seconds from the second.
  void WarmUp(std::string_view firstReading, std::string_view secondReading);
  // One step: a uniform draw k / 16384.1, k in 0..16383.
  double NextRandom() { return DrawOf(NextIndex()); }
  // The same step, giving k itself, for callers that look up what is computed from a draw.
  int NextIndex() {
    // Both values lie in 0..16383, so their sum is not negative and the remainder a mask.
    int& next = RngState[RngIndexB];
    next = static_cast<int>(static_cast<unsigned>(next + RngState[RngIndexA]) % RngModulus);
    if (--RngIndexA == 0) RngIndexA = 55;
    if (--RngIndexB == 0) RngIndexB = 55;
    return next;
  }
  // The index the draw `ahead` steps after the next one will give, for 0 <= ahead < 24: with
  // lags 24 and 55 those steps read no slot that the steps before them write.
  int UpcomingIndex(int ahead) const {
    const int a = RngIndexA - ahead, b = RngIndexB - ahead;
    return static_cast<int>(
        static_cast<unsigned>(RngState[b > 0 ? b : b + 55] + RngState[a > 0 ? a : a + 55]) %
        RngModulus);
  }
  // The draw of state value k.
  static double DrawOf(int k) { return k / RngDivisor; }

  static int WarmUpCount(std::string_view firstReading, std::string_view secondReading);

  std::array<int, 56> RngState{};
  int RngIndexA = 0;
  int RngIndexB = 0;
  std::array<double, 4> RandomDraws{};
};

}  // namespace scatrix
