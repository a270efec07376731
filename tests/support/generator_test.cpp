#include "tests/support/generator.h"

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <initializer_list>

namespace scatrix::testing {
namespace {

// The first 24 draws are the values set, whatever they are; a 25th value would come out as
// itself plus the first.
TEST(ForceDraws, GivesExactlyTheValuesSetUpTo24) {
  const std::initializer_list<int> values = {16383, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                             12,    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 16382};
  Rng rng;
  rng.Fill();
  ForceDraws(rng, values);
  for (int k : values) EXPECT_EQ(rng.NextIndex(), k);
  EXPECT_EQ(rng.NextIndex(), 16383) << "entry 31, still 0, plus entry 55, the first draw";
}

TEST(ForceDraws, FailsATestThatAsksForMoreThan24) {
  Rng rng;
  EXPECT_NONFATAL_FAILURE(ForceDraws(rng, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}),
                          "at most 24");
}

TEST(DrawsTaken, CountsTheStepsBetweenTwoStates) {
  Rng before;
  before.Fill();
  Rng after = before;
  for (int k = 0; k < 37; ++k) after.NextRandom();
  EXPECT_EQ(DrawsTaken(before, after), 37);
  EXPECT_EQ(DrawsTaken(after, before), -1);
}

}  // namespace
}  // namespace scatrix::testing
