/*
 * Writes a count as decimal text in a stack buffer and hands it to SetText.
 */
#include "app/ports.h"

#include <charconv>

namespace scatrix {

void Form::SetCount(int field, std::int64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  SetText(field, std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace scatrix
