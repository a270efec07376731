// Properties of the leading-number rule on arbitrary field texts: the value is always finite and
// depends only on the text; blanks change nothing wherever they are inserted; full-width digits,
// signs and points read as their ASCII forms; and on ASCII text the value is the correctly
// rounded number that the C library reads from the same characters with the blanks removed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/leading_number.h"
#include "fuzz/fuzz_check.h"

namespace {

using scatrix::LeadingNumber;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsContinuationByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte <= 0xBF;
}

// The number at the start of an ASCII text as strtod reads it (the process runs in the "C"
// locale), after dropping blanks and stopping at the first character no number can hold.
double AsciiReference(std::string_view text) {
  std::string chars;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E') {
      chars.push_back(c);
      continue;
    }
    break;
  }
  const double value = std::strtod(chars.c_str(), nullptr);
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

std::string FullWidth(char c) {
  if (c >= '0' && c <= '9') return std::string("\xEF\xBC") + static_cast<char>(0x90 + (c - '0'));
  if (c == '+') return "\xEF\xBC\x8B";
  if (c == '-') return "\xEF\xBC\x8D";
  if (c == '.') return "\xEF\xBC\x8E";
  return std::string(1, c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = LeadingNumber(text);
  FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(SameBits(value, LeadingNumber(text)));

  static const char* const kBlanks[] = {" ", "\t", "\xE3\x80\x80"};
  const std::size_t positions = text.size() < 64 ? text.size() : 64;
  for (std::size_t at = 0; at <= positions; ++at) {
    if (at < text.size() && IsContinuationByte(text[at])) continue;
    std::string spaced = text;
    spaced.insert(at, kBlanks[at % 3]);
    FUZZ_CHECK(LeadingNumber(spaced) == value);
  }

  std::string wide;
  bool ascii = true;
  for (const char c : text) {
    wide += FullWidth(c);
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  }
  FUZZ_CHECK(LeadingNumber(wide) == value);
  if (ascii) FUZZ_CHECK(value == AsciiReference(text));
  return 0;
}
