/*
 * Runs a table of raw strings through Printable and compares each with its escaped form. Bytes
 * that may not be shown come out one by one as \x and two lowercase hex digits, and a backslash is
 * doubled so that typed text such as \x41 cannot pass for an escape.
 */
#include "physics/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace scatrix {
namespace {

TEST(Printable, EscapesEveryByteThatIsNotPrintableWellFormedUtf8) {
  // The nul row gives its length, 3, because construction from a plain literal would stop at the
  // zero byte.
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } rows[] = {
      {"plain", "trace.jsonl", "trace.jsonl"},
      {"japanese", "管電圧は 5 kV 以上", "管電圧は 5 kV 以上"},
      {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"no-break space",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"backslash doubled", "a\\x41", "a\\\\x41"},
      {"newline and tab", "a\nb\tc", "a\\x0ab\\x09c"},
      {"nul", std::string("a\0b", 3), "a\\x00b"},
      {"escape sequence", "\x1b[31mred", "\\x1b[31mred"},
      {"delete", "\x7f", "\\x7f"},
      {"C1 control", "\xC2\x85", "\\xc2\\x85"},
      {"stray byte", "p\xFF.png", "p\\xff.png"},
      {"cut short", "\xE3\x81", "\\xe3\\x81"},
      {"overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
      {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"right-to-left override",
       "a\xE2\x80\xAE"
       "b",
       "a\\xe2\\x80\\xae"
       "b"},
      {"line separator", "\xE2\x80\xA8", "\\xe2\\x80\\xa8"},
      {"isolate", "\xE2\x81\xA6", "\\xe2\\x81\\xa6"},
      {"en dash kept", "\xE2\x80\x93", "\xE2\x80\x93"},
  };
  for (const auto& row : rows) EXPECT_EQ(Printable(row.text), row.expected) << row.name;
  // Unlike Printable, PrintableLines keeps line breaks, yet still escapes other control bytes such
  // as 0x01.
  EXPECT_EQ(PrintableLines("head:\n  /a\x01\n  /b"), "head:\n  /a\\x01\n  /b");
}

}  // namespace
}  // namespace scatrix
