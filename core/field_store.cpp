/*
 * Keeps a text and a count per field, with a flag for whichever was written last.
 */
#include "core/field_store.h"

#include "core/ports.h"

namespace scatrix {

std::string FieldStore::Text(Field field) const {
  const int i = Slot(field);
  return isCount_[i] ? CountText(counts_[i]) : texts_[i];
}

void FieldStore::SetText(Field field, std::string_view text) {
  const int i = Slot(field);
  texts_[i].assign(text);
  // The old count stays in its slot, so check HoldsCount before trusting Count.
  isCount_[i] = false;
}

void FieldStore::SetCount(Field field, std::int64_t value) {
  const int i = Slot(field);
  counts_[i] = value;
  isCount_[i] = true;
}

}  // namespace scatrix
