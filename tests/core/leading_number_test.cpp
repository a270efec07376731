/*
 * Checks that LeadingNumber reads as much of a text as forms a number, gives 0 when nothing does,
 * and stays finite when the value is too large.
 */
#include "core/leading_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace scatrix {
namespace {

struct Row {
  const char* text;
  double expected;
};

// The literal before the final "8" is split because a hex escape would take that 8 as another
// digit.
TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
  const double big = std::numeric_limits<double>::max();
  // clang-format off
  const Row rows[] = {
      {"100", 100},      {"  2.5", 2.5},   {"2.5mm", 2.5},  {"1 00", 100},   {"- 5", -5},
      {"+5", 5},         {"--5", 0},       {"", 0},         {"abc", 0},      {".", 0},
      {"5.", 5},         {".5", 0.5},      {"1e3", 1000},   {"1e", 1},       {"1e+", 1},
      {"1E-2", 0.01},    {"1d3", 1},       {"0x10", 0},     {"1,5", 1},      {"inf", 0},
      {"nan", 0},        {"1e400", big},   {"-1e400", -big}, {"1e-400", 0},  {"１００", 100},
      {"－３", -3},      {"１．５", 1.5},  {"1００", 100},  {"\t7", 7},      {"\xE3\x80\x80" "8", 8},
      {"0.1", 0.1},      {"149.5", 149.5}, {"1e 3", 1000},  {"-0", 0},       {"7.5kV", 7.5},
  };
  // clang-format on
  for (const Row& row : rows) {
    EXPECT_EQ(LeadingNumber(row.text), row.expected) << '"' << row.text << '"';
  }
}

TEST(LeadingNumber, IsCorrectlyRoundedForLongMantissas) {
  // Just below halfway between the double nearest 0.3 and the next one up, so cutting the digits
  // short could round it wrongly.
  EXPECT_EQ(LeadingNumber("0.30000000000000001665"), 0.3);
  EXPECT_EQ(LeadingNumber(std::string(10000, '9')), std::numeric_limits<double>::max());
  // Below the smallest normal double, yet not to be flushed to 0.
  EXPECT_EQ(LeadingNumber("1e-310"), 1e-310);
}

}  // namespace
}  // namespace scatrix
