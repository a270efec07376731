/*
 * Forwards writes to the field store and tallies them per field, even when the value is unchanged.
 */
#include "core/memory_form.h"

namespace scatrix {

void MemoryForm::SetText(Field field, std::string_view text) {
  fields_.SetText(field, text);
  ++writes[Slot(field)];
}

void MemoryForm::SetCount(Field field, std::int64_t value) {
  fields_.SetCount(field, value);
  ++writes[Slot(field)];
}

}  // namespace scatrix
