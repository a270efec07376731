#include "core/memory_form.h"


namespace scatrix {

namespace {
bool Valid(int field) { return field >= 1 && field <= 12; }
}  // namespace

std::string MemoryForm::GetText(int field) const {
  if (!Valid(field)) return {};
  if (isCount_[field]) return CountText(counts_[field]);
  return texts_[field];
}

void MemoryForm::SetText(int field, std::string_view text) {
  if (!Valid(field)) return;
  texts_[field] = std::string(text);
  isCount_[field] = false;
  ++writes[field];
}

void MemoryForm::SetCount(int field, std::int64_t value) {
  if (!Valid(field)) return;
  counts_[field] = value;
  isCount_[field] = true;
  ++writes[field];
}

bool MemoryForm::IsChecked(int box) const { return box >= 1 && box <= 2 && checks_[box]; }
void MemoryForm::SetChecked(int box, bool checked) {
  if (box >= 1 && box <= 2) checks_[box] = checked;
}
void MemoryForm::Report(std::string_view message) { reports.emplace_back(message); }

}  // namespace scatrix
