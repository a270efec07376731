#pragma once

#include <string>

namespace scatrix::testing {

// A clock that always gives the same reading, "HH:MM:SS". Start-up warms the generator up from
// it by 100 * minutes + seconds + 500 draws.
class FixedClock {
 public:
  constexpr explicit FixedClock(const char* reading) : reading_(reading) {}
  std::string operator()() const { return reading_; }

 private:
  const char* reading_;
};

// The readings the tests start from.
inline constexpr FixedClock kOnTheHour{"00:00:00"};    // 500 draws, the fewest
inline constexpr FixedClock kWindowClock{"12:34:56"};  // 3956 draws, minutes and seconds counted

}  // namespace scatrix::testing
