/*
 * Starts the generator from one fixed state, then advances it by a clock-dependent number of
 * draws; Fill must run before WarmUp because it sets the cursors.
 */
#include "physics/rng.h"

namespace scatrix {

void Rng::Fill() {
  RngState.fill(0);
  RngState[1] = 3783;
  // Fourteen doublings give a multiple of 16384, so slots 15 to 55 are 0 and the first ten draws
  // are too.
  for (int i = 2; i <= 55; ++i) RngState[i] = (2 * RngState[i - 1]) % RngModulus;
  RngIndexA = 24;
  RngIndexB = 55;
}

namespace {
int TwoDigits(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return 0;
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}
}  // namespace

int Rng::WarmUpCount(std::string_view firstReading, std::string_view secondReading) {
  // Minutes are characters 4 and 5 of the first reading, seconds the last two of the second.
  int minutes = TwoDigits(firstReading, 3);
  int seconds = secondReading.size() >= 2 ? TwoDigits(secondReading, secondReading.size() - 2) : 0;
  // Readings 12:34:56 and 12:34:57 give 3400 + 57 + 500 = 3957; unreadable digits count as 0, so
  // 500 is the minimum.
  return 100 * minutes + seconds + 500;
}

void Rng::WarmUp(std::string_view firstReading, std::string_view secondReading) {
  const int count = WarmUpCount(firstReading, secondReading);
  for (int k = 0; k < count; ++k) RandomDraws[1] = NextRandom();
}

}  // namespace scatrix
