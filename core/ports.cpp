/*
 * Writes 64-bit counters as decimal text, which Form's default SetCount passes to SetText.
 */
#include "core/ports.h"

#include <charconv>

namespace scatrix {

std::string CountText(std::int64_t value) {
  // At most 20 characters are needed, sign included.
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

void Form::SetCount(Field field, std::int64_t value) { SetText(field, CountText(value)); }

}  // namespace scatrix
