/*
 * Checks the text of a clock option first and only then builds the clock, a closure that counts
 * its own calls to choose the reading.
 */
#include "app/clock_option.h"

#include <string>

namespace scatrix {

bool IsClockReading(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // For "12:34:56", two(3) gives 3 * 10 + 4 = 34.
  const auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  return two(0) < 24 && two(3) < 60 && two(6) < 60;
}

std::optional<Clock> FixedClockFromOption(std::string_view value) {
  const std::size_t comma = value.find(',');
  const std::string_view first = value.substr(0, comma);
  const std::string_view second = comma == std::string_view::npos ? first : value.substr(comma + 1);
  if (!IsClockReading(first) || !IsClockReading(second)) return std::nullopt;
  // The readings are copied into strings because the views into value may not outlive this call.
  return Clock(
      [first = std::string(first), second = std::string(second),
       readings = 0]() mutable -> std::string { return ++readings == 1 ? first : second; });
}

}  // namespace scatrix
