/*
 * Pins the random generator to exact integers, so a change in its arithmetic shows up as a
 * different stream. Fill lays down the 55-entry state and both indices, WarmUp then discards a
 * number of draws taken from two clock readings, and NextRandom yields the stream. The tests
 * follow that order, because each later step depends on the state the earlier one left.
 */
#include "physics/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scatrix {
namespace {

// The state value behind a draw: draws are whole multiples of 1/16384.1.
int StateValue(double u) { return static_cast<int>(std::lround(u * Rng::RngDivisor)); }

Rng Filled() {
  Rng rng;
  rng.Fill();
  return rng;
}

// Each entry is twice the one before modulo 16384, for example 2 * 15132 - 16384 = 13880. Entry 14
// is 8192, whose double is 0 modulo 16384, so entries 15 to 55 stay 0.
TEST(Rng, FillDoublesTheSeedUntilAllFourteenBitsAreGone) {
  const Rng rng = Filled();
  const int expected[] = {3783, 7566, 15132, 13880, 11376, 6368,  12736,
                          9088, 1792, 3584,  7168,  14336, 12288, 8192};
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(rng.RngState[i], expected[i - 1]) << "entry " << i;
  for (int i = 15; i <= 55; ++i) EXPECT_EQ(rng.RngState[i], 0) << "entry " << i;
  EXPECT_EQ(rng.RngIndexA, 24);
  EXPECT_EQ(rng.RngIndexB, 55);
}

// A draw adds the entries at the two indices, which then step down. The first ten pair entries 24
// to 15 with 55 to 46, all zero; the eleventh reaches entry 14 and gives 8192, and the fill then
// appears in reverse.
TEST(Rng, FirstDrawsAfterTheFillAreTenZerosThenTheSeedPowers) {
  Rng rng = Filled();
  const int expected[] = {0,    0,     0,     0,    0,    0,    0,    0,     0,    0,
                          8192, 12288, 14336, 7168, 3584, 1792, 9088, 12736, 6368, 11376};
  for (int k : expected) {
    const double u = rng.NextRandom();
    EXPECT_EQ(u, k / 16384.1);
  }
  Rng again = Filled();
  for (int k = 0; k < 10; ++k) again.NextRandom();
  EXPECT_NEAR(again.NextRandom(), 0.4999969483, 1e-10);
}

TEST(Rng, DrawsDoNotTouchTheScratchSlots) {
  Rng rng = Filled();
  for (int k = 0; k < 100; ++k) rng.NextRandom();
  for (double slot : rng.RandomDraws) EXPECT_EQ(slot, 0.0);
}

// Both indices step down once a draw and wrap after 55, so 500 draws move them by 500 - 9 * 55 =
// 5: from 24 to 19 and from 55 to 50.
TEST(Rng, WarmUpAtAWholeHourDiscardsFiveHundredDraws) {
  Rng rng = Filled();
  rng.WarmUp("10:00:00", "10:00:00");
  EXPECT_EQ(rng.RngIndexA, 19);
  EXPECT_EQ(rng.RngIndexB, 50);

  Rng reference = Filled();
  double last = 0;
  for (int k = 0; k < 500; ++k) last = reference.NextRandom();
  // Warm-up leaves its last discarded draw in slot 1.
  EXPECT_EQ(rng.RandomDraws[1], last);
  EXPECT_EQ(rng.RandomDraws[2], 0.0);
  EXPECT_EQ(rng.RandomDraws[3], 0.0);

  const int expected[] = {6992, 11612, 13998, 6999, 1608};
  const double decimals[] = {0.4267552078, 0.7087359086, 0.8543649026, 0.4271824513, 0.0981439322};
  for (int k = 0; k < 5; ++k) {
    const double u = rng.NextRandom();
    EXPECT_EQ(u, expected[k] / 16384.1);
    EXPECT_NEAR(u, decimals[k], 1e-10);
  }
}

// The count is 500 + 100 * minutes + seconds. Readings 12:34:59 and 12:35:00 give 500 + 3400 + 0 =
// 3900, since the minutes come from the first and the seconds from the second.
TEST(Rng, WarmUpCountTakesMinutesFromTheFirstReadingAndSecondsFromTheSecond) {
  struct Row {
    const char* name;
    const char* first;
    const char* second;
    int expected;
  };
  const Row rows[] = {
      {"whole hour", "00:00:00", "00:00:00", 500},
      {"latest time", "23:59:59", "23:59:59", 6459},
      {"minutes and seconds", "12:34:56", "12:34:56", 3956},
      {"seconds from the second reading", "12:34:56", "12:34:57", 3957},
      {"minutes from the first reading", "12:34:59", "12:35:00", 3900},
      {"minute rolls over between readings", "09:59:59", "10:00:00", 6400},
      {"hour ignored", "07:08:09", "21:08:09", 1309},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Rng::WarmUpCount(row.first, row.second), row.expected) << row.name;
  }
}

// Starts from a fresh fill on each call, so two streams can differ only through their clock
// readings.
std::vector<double> Stream(const char* first, const char* second, int count) {
  Rng rng = Filled();
  rng.WarmUp(first, second);
  std::vector<double> draws;
  for (int k = 0; k < count; ++k) draws.push_back(rng.NextRandom());
  return draws;
}

TEST(Rng, SameMinutesAndSecondsOfDifferentHoursGiveTheSameStream) {
  EXPECT_EQ(Stream("03:17:42", "03:17:42", 2000), Stream("21:17:42", "21:17:42", 2000));
  EXPECT_NE(Stream("03:17:42", "03:17:42", 2000), Stream("03:17:43", "03:17:43", 2000));
  EXPECT_NE(Stream("03:17:42", "03:17:42", 2000), Stream("03:18:42", "03:18:42", 2000));
}

TEST(Rng, StreamFollowsTheLaggedFibonacciRecurrence) {
  Rng rng = Filled();
  std::vector<int> x;
  for (int k = 0; k < 20000; ++k) x.push_back(StateValue(rng.NextRandom()));
  // The first 55 draws still depend on filled entries; from index 55 on, both terms are earlier
  // draws.
  for (std::size_t n = 55; n < x.size(); ++n) {
    ASSERT_EQ(x[n], (x[n - 55] + x[n - 24]) % 16384) << "draw " << n;
  }
}

TEST(Rng, NoDrawReachesOne) {
  Rng rng = Filled();
  // Plants the largest possible sum, 16383 + 0, at the entries the next draw reads. The divisor
  // exceeds 16384, so even this stays below 1.
  rng.RngState[rng.RngIndexB] = 16383;
  rng.RngState[rng.RngIndexA] = 0;
  const double largest = rng.NextRandom();
  EXPECT_EQ(largest, 16383 / 16384.1);
  EXPECT_LT(largest, 1.0);

  rng.WarmUp("00:59:59", "00:59:59");
  for (int k = 0; k < 1000000; ++k) {
    const double u = rng.NextRandom();
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, largest);
    // Recovering the integer and dividing again must give the identical double, which shows that
    // the draw is an exact multiple.
    ASSERT_EQ(u, StateValue(u) / 16384.1);
  }
}

TEST(Rng, DrawsAreUniformOnAverage) {
  Rng rng = Filled();
  rng.WarmUp("12:34:56", "12:34:56");
  constexpr int kDraws = 1000000;
  double sum = 0;
  for (int k = 0; k < kDraws; ++k) sum += rng.NextRandom();
  // The mean of the integers 0 to 16383, scaled by the divisor. The tolerance is four standard
  // errors of a uniform mean, about 0.00115 for a million draws; the fixed clock readings make the
  // result repeatable.
  const double mean = 16383.0 / 2 / 16384.1;
  const double sigma = std::sqrt(1.0 / 12 / kDraws);
  EXPECT_NEAR(sum / kDraws, mean, 4 * sigma);
}

}  // namespace
}  // namespace scatrix
