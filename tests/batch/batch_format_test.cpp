/*
 * Checks the JSON text that the batch run writes, from single values up to whole trace lines.
 * Strings and numbers go through the append helpers into a fresh string and are compared with
 * exact bytes or parsed back. The last test sends drawing calls through a trace surface into a
 * scratch file and on to a recording surface, then compares both ends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "core/recording_surface.h"
#include "app/json_text.h"
#include "batch/trace_surface.h"
#include "tests/support/files.h"

namespace scatrix::batch {
namespace {

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsWellFormedUtf8) {
  // Each byte that belongs to no well-formed sequence becomes its own U+FFFD (EF BF BD), so the
  // cut-short E3 81 gives two and the surrogate ED A0 80 three. The explicit length 4 keeps the
  // NUL inside the text, and "1\xFF" stands apart from "2" because a hex escape would swallow the
  // digit.
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } rows[] = {
      {"plain", "100", "\"100\""},
      {"empty", "", "\"\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"named controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other controls", std::string("\x01\x1f\0z", 4), "\"\\u0001\\u001f\\u0000z\""},
      {"delete passes", "\x7f", "\"\x7f\""},
      {"japanese", "管電圧", "\"管電圧\""},
      {"four-byte", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"stray byte",
       "1\xFF"
       "2",
       "\"1\xEF\xBF\xBD"
       "2\""},
      {"cut short", "\xE3\x81", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& row : rows) EXPECT_EQ(JsonString(row.text), row.expected) << row.name;
}

TEST(JsonNumbers, FloatsReadBackToTheSameFloat) {
  // Includes negative zero, the smallest subnormal and the largest finite float, the values most
  // easily lost in a round trip.
  const float values[] = {0.0f,     -0.0f,  1.0f,          0.1f,        -2500.0f, 12.5f,
                          1 / 3.0f, 1e-45f, 3.4028235e38f, -1234.5677f, 6000.0f};
  for (float value : values) {
    std::string text;
    AppendFloat(text, value);
    float back = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc()) << text;
    // Parsing must use up the whole text; from_chars alone would accept a number followed by stray
    // characters.
    EXPECT_EQ(end, text.data() + text.size()) << text;
    // Compares bits, since == would take -0.0f for 0.0f.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

TEST(JsonNumbers, NonFiniteValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* expected;
  } rows[] = {
      {inf, "\"inf\""}, {-inf, "\"-inf\""}, {std::numeric_limits<float>::quiet_NaN(), "\"nan\""}};
  for (const auto& row : rows) {
    std::string text;
    AppendFloat(text, row.value);
    EXPECT_EQ(text, row.expected);
  }
  // A double differs from a float here: infinity becomes a bare null, not a quoted word.
  std::string result;
  AppendDouble(result, std::numeric_limits<double>::infinity());
  EXPECT_EQ(result, "null");
}

TEST(TraceSurface, WritesOneLinePerPrimitiveAndHandsEachOn) {
  const testing::ScratchFolder folder("scatrix_trace");
  const auto path = folder / "trace.jsonl";
  RecordingSurface next;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    TraceFile file;
    file.Open(fd);
    TraceSurface surface("Picture2", &file, &next);
    surface.Line(-2500, 0.1f, 1250, -8000, 12);
    surface.Box(1, 2, 3, 4, 0);
    surface.FilledBox(-1, -2, -3, -4, 8);
    surface.SetLineWidth(2);
    surface.Text(100, 2150, "-20 \"cm\"");
    surface.Clear();
    surface.Line(std::numeric_limits<float>::infinity(), 0, 0,
                 std::numeric_limits<float>::quiet_NaN(), 13);
    // Must succeed before the file is read back; the descriptor itself is closed by the test.
    EXPECT_TRUE(file.Close());
    ::close(fd);
  }
  EXPECT_EQ(
      testing::ReadFile(path),
      "{\"surface\":\"Picture2\",\"op\":\"Line\",\"args\":[-2500,0.1,1250,-8000],\"colour\":12}\n"
      "{\"surface\":\"Picture2\",\"op\":\"Box\",\"args\":[1,2,3,4],\"colour\":0}\n"
      "{\"surface\":\"Picture2\",\"op\":\"FilledBox\",\"args\":[-1,-2,-3,-4],\"colour\":8}\n"
      "{\"surface\":\"Picture2\",\"op\":\"SetLineWidth\",\"args\":[2]}\n"
      "{\"surface\":\"Picture2\",\"op\":\"Text\",\"args\":[100,2150],\"text\":\"-20 \\\"cm\\\"\"}\n"
      "{\"surface\":\"Picture2\",\"op\":\"Clear\",\"args\":[]}\n"
      "{\"surface\":\"Picture2\",\"op\":\"Line\",\"args\":[\"inf\",0,0,\"nan\"],\"colour\":13}\n");
  // Fatal on a mismatch, because the checks below index into the list.
  ASSERT_EQ(next.primitives.size(), 7u);
  EXPECT_EQ(Describe(next.primitives[0]), "Line(-2500,0.1,1250,-8000;12)");
  // The next surface gets the raw text; only the trace line carries the escaped quotes.
  EXPECT_EQ(next.primitives[4].text, "-20 \"cm\"");
  EXPECT_EQ(next.primitives[5].op, Primitive::Op::Clear);
}

}  // namespace
}  // namespace scatrix::batch
