#include "physics/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace scatrix {
namespace {

// The reading and the printing are checked against the standard library's floating-point
// from_chars and to_chars, bit for bit and character for character.

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The text read by both; a mismatch is reported, with the text, as a failure of the caller.
// from_chars takes neither a leading plus nor anything but decimal here, and reads "inf" and
// "nan", which the reading does not: texts starting so are left to the caller.
::testing::AssertionResult ReadsAsFromChars(std::string_view text) {
  double expected = 0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
  const DecimalReading got = ReadDecimal(text);
  const std::size_t used = got.length;
  std::string shown(1, '"');
  shown.append(text.substr(0, 60)).append(text.size() > 60 ? "...\"" : "\"");
  if (ec == std::errc::invalid_argument) {
    if (used == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << shown << ": scanned " << used << " characters of no number";
  }
  if (used != static_cast<std::size_t>(ptr - text.data())) {
    return ::testing::AssertionFailure()
           << shown << ": scanned " << used << " characters, from_chars " << (ptr - text.data());
  }
  if (ec == std::errc::result_out_of_range) {
    // Beyond the largest double, or nonzero and below half the least subnormal.
    if (got.overflow || (got.value == 0 && std::signbit(got.value) == text.starts_with('-')))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << shown << ": out of range for from_chars, read as " << got.value;
  }
  if (got.overflow || Bits(got.value) != Bits(expected)) {
    return ::testing::AssertionFailure()
           << shown << ": read as " << std::hexfloat << got.value << ", from_chars " << expected;
  }
  return ::testing::AssertionSuccess();
}

template <typename Float>
::testing::AssertionResult PrintsAsToChars(Float value) {
  char expected[64], got[64];
  const std::string_view want(expected,
                              std::to_chars(expected, expected + sizeof expected, value).ptr);
  const std::string_view have(got, WriteShortest(got, value));
  if (want == have) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hexfloat << value << " printed as " << have << ", to_chars " << want;
}

TEST(ReadDecimal, ReadsHardCasesAsFromChars) {
  const std::string hard[] = {
      // At and near points halfway between two doubles.
      "9007199254740993",
      "9007199254740993.0000000000000000000001",
      "9007199254740992.9999999",
      "9007199254740995",
      "2.00000000000000011102230246251565404236316680908203125",
      "2.00000000000000011102230246251565404236316680908203124",
      "2.00000000000000011102230246251565404236316680908203126",
      "1.00000000000000011102230246251565",
      "0.500000000000000166533453693773481063544750213623046875",
      // Subnormals and the edges of the range.
      "4.9406564584124654e-324",
      "2.4703282292062328e-324",
      "2.4703282292062327e-324",
      "1e-310",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "2.2250738585072012e-308",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "1e-400",
      "-1e-400",
      "1e309",
      "-1e309",
      "1e308",
      "1e-324",
      "1e-323",
      "0e999999999999",
      "0.0000000000000000000000000000000000000000000000000000000000000001e-300",
      // 17 and more significant digits; the exact operands of the quick path and just past it.
      "0.30000000000000001665",
      "123456789012345678",
      "1234567890123456789012345678901234567890",
      "0.1000000000000000055511151231257827021181583404541015625",
      "999999999999999",
      "9999999999999999",
      "999999999999999e22",
      "999999999999999e23",
      "1e22",
      "1e23",
      "123456789012345e-22",
      "8.98846567431158e307",
      "4.35679e-10",
      "3.14159265358979323846264338327950288419716939937510",
      // Leading and trailing zeros, points at either end, signs.
      "000000000000000000000000000000000123.4500000000000000000000000000000000000000",
      "0.000000000000000000000000000000000000000000000000000000000000000000012",
      "00",
      "-0",
      "-0.0e5",
      ".5",
      "5.",
      "-.5e1",
      "-5.e-1",
      "0.",
      ".0",
      "000.000e-0",
      // Exponents with many digits, and e without digits.
      "1e0000000000000000000000000000000000000000000000000000000000000000000000300",
      "1e-0000000000000000000000000000000000000000000000000000000000000000000000300",
      "1e99999999999999999999999999",
      "1e-99999999999999999999999999",
      "0.0e99999999999999999999",
      "1e",
      "1e+",
      "1E-",
      "1e+5x",
      "2.5E+03mm",
      "1e1e1",
      "1.2.3",
      "-",
      ".",
      "-.",
      "e5",
      "x",
      "",
      // Not numbers for the reading, whatever from_chars makes of them after the first character.
      "0x1p3",
      "1,5",
  };
  for (const std::string& text : hard) EXPECT_TRUE(ReadsAsFromChars(text));
  // Long digit strings: more than the 768 significant digits that can decide a double, the
  // digits beyond zero and not.
  const std::string nines(10000, '9'), ones = "1" + std::string(5000, '0');
  for (const std::string& text :
       {nines, "0." + nines, nines + "e-10000", "0." + std::string(400, '0') + nines, ones,
        ones + "1", ones + "e-5000", ones + "1e-5000", ones + "e-5310", "0." + ones + "e-307",
        ones + "e-5400"}) {
    EXPECT_TRUE(ReadsAsFromChars(text));
  }
}

TEST(ReadDecimal, ReadsHalfwayPointsBetweenDoublesAsFromChars) {
  // The exact midpoint of a double and the next one up, which a long double holds, in all its
  // digits; then just below and just above it.
  std::mt19937_64 bits(7);
  std::vector<double> values{5e-324,
                             1e-310,
                             2.2250738585072009e-308,
                             2.2250738585072014e-308,
                             1.0,
                             0.1,
                             9007199254740992.0,
                             1e22,
                             1e23,
                             1.7976931348623155e308,
                             std::numeric_limits<double>::max()};
  for (int i = 0; i < 2000; ++i) {
    double value = 0;
    const std::uint64_t pattern = bits() & 0x7FFF'FFFF'FFFF'FFFF;
    std::memcpy(&value, &pattern, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  std::vector<char> text(1300);
  for (double value : values) {
    const long double next = value == std::numeric_limits<double>::max()
                                 ? std::ldexp(1.0L, 1024)
                                 : static_cast<long double>(std::nextafter(
                                       value, std::numeric_limits<double>::infinity()));
    const long double mid = (static_cast<long double>(value) + next) / 2;
    const int length = std::snprintf(text.data(), text.size(), "%.1100Le", mid);
    std::string exact(text.data(), static_cast<std::size_t>(length));
    const std::size_t e = exact.find('e');
    std::size_t last = exact.find_last_not_of('0', e - 1);
    exact.erase(last + 1, e - last - 1);
    EXPECT_TRUE(ReadsAsFromChars(exact));
    std::string above = exact;
    above.insert(last + 1, "0000000000000000000000000000001");
    EXPECT_TRUE(ReadsAsFromChars(above));
    std::string below = exact;
    below[last] = static_cast<char>(below[last] - 1);
    below.insert(last + 1, "99999999999999999999999999999");
    EXPECT_TRUE(ReadsAsFromChars(below));
  }
}

TEST(ReadDecimal, ReadsEveryTextOfTheFuzzCorporaAsFromChars) {
  const std::filesystem::path fuzz = std::filesystem::path(SCATRIX_SOURCE_DIR) / "fuzz";
  std::vector<std::filesystem::path> files{testing::MaterialFile()};
  for (const char* folder : {"corpus", "regressions"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fuzz / folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  ASSERT_GT(files.size(), 20u);
  std::size_t texts = 0;
  for (const auto& file : files) {
    const std::string content = testing::ReadFile(file);
    // Every place a number could start, read up to the end of the file.
    for (std::size_t at = 0; at < content.size(); ++at) {
      const char c = content[at];
      const char next = at + 1 < content.size() ? content[at + 1] : '\0';
      const bool digitOrPoint = (c >= '0' && c <= '9') || c == '.';
      if (!digitOrPoint && !(c == '-' && ((next >= '0' && next <= '9') || next == '.'))) continue;
      ++texts;
      EXPECT_TRUE(ReadsAsFromChars(std::string_view(content).substr(at))) << file;
    }
  }
  EXPECT_GT(texts, 10000u);
}

TEST(WriteShortest, PrintsHardCasesAsToChars) {
  const double max = std::numeric_limits<double>::max();
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.3,
                            1.0 / 3,
                            2.0 / 3,
                            5e-324,
                            1e-323,
                            2.2250738585072009e-308,
                            2.2250738585072014e-308,
                            max,
                            -max,
                            1e22,
                            1e23,
                            9007199254740992.0,
                            9007199254740993.0,
                            123456789012345678.0,
                            1e15,
                            1e16,
                            1e17,
                            123456.0,
                            1234567.0,
                            0.0001,
                            0.00001,
                            0.000123,
                            1.5e-5,
                            100000.0,
                            1e21,
                            1.7976931348623157e308 / 3,
                            4.35679e-10,
                            5e-310,
                            1e300,
                            2.5e-8,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN()};
  for (double value : doubles) EXPECT_TRUE(PrintsAsToChars(value));
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3,
                          1e-45f,
                          1.17549435e-38f,
                          3.40282347e38f,
                          16777216.0f,
                          16777217.0f,
                          123456.0f,
                          1234567.0f,
                          1e-5f,
                          2.5e-3f,
                          100000.0f,
                          1e10f,
                          -512.25f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float value : floats) EXPECT_TRUE(PrintsAsToChars(value));
  // Every power of two and of ten that a double holds, and their neighbours.
  for (int e = -1074; e <= 1023; ++e) {
    const double value = std::ldexp(1.0, e);
    EXPECT_TRUE(PrintsAsToChars(value));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, 0.0)));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, max)));
  }
  // The same for a float; from 2^25 on, a whole value's exact digits in fixed notation are not
  // its shortest ones padded with zeros (2^30 is "1073741824", its shortest digits 10737418).
  for (int e = -149; e <= 127; ++e) {
    const float value = std::ldexp(1.0f, e);
    EXPECT_TRUE(PrintsAsToChars(value));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, 0.0f)));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, std::numeric_limits<float>::max())));
  }
  for (int e = -323; e <= 308; ++e) {
    const std::string text = "1e" + std::to_string(e);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(PrintsAsToChars(value));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, 0.0)));
    EXPECT_TRUE(PrintsAsToChars(std::nextafter(value, max)));
  }
}

TEST(WriteShortest, PrintsRandomValuesAsToCharsAndReadsThemBack) {
  std::mt19937_64 bits(20261223);
  std::uniform_real_distribution<double> coordinate(-20000, 20000);
  char text[kShortestTextSize];
  for (int i = 0; i < 1'000'000; ++i) {
    // Every bit pattern alike, so every exponent as often; half of them of ordinary magnitude.
    std::uint64_t pattern = bits();
    if (i % 2 == 1) {
      pattern = (pattern & 0x800F'FFFF'FFFF'FFFF) |
                (static_cast<std::uint64_t>(1023 - 40 + i % 80) << 52);
    }
    double value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_TRUE(PrintsAsToChars(value));
    const std::string_view written(text, WriteShortest(text, value));
    const DecimalReading reading = ReadDecimal(written);
    ASSERT_EQ(reading.length, written.size()) << written;
    ASSERT_EQ(Bits(reading.value), Bits(value)) << written;

    float single = 0;
    const auto low = static_cast<std::uint32_t>(pattern);
    std::memcpy(&single, &low, sizeof single);
    if (std::isfinite(single)) {
      ASSERT_TRUE(PrintsAsToChars(single));
    }
    // Drawing coordinates: single precision of a few thousand, in and around a window.
    ASSERT_TRUE(PrintsAsToChars(static_cast<float>(coordinate(bits))));
  }
}

}  // namespace
}  // namespace scatrix
