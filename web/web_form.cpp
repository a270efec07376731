/*
 * Field writes go to the store and mark their slot; Flush later sends each marked slot's latest
 * text once, while check boxes, messages and hiding reach the page at once.
 */
#include "web/web_form.h"

#include "web/page_bridge.h"

namespace scatrix::web {

void WebForm::SetText(Field field, std::string_view text) {
  fields_.SetText(field, text);
  dirty_[Slot(field)] = true;
  anyDirty_ = true;
}

void WebForm::SetCount(Field field, std::int64_t value) {
  fields_.SetCount(field, value);
  dirty_[Slot(field)] = true;
  anyDirty_ = true;
}

void WebForm::SetChecked(Check box, bool checked) {
  checks_[Slot(box)] = checked;
  page::SetChecked(Slot(box), checked);
}

void WebForm::Report(const Message& message) { page::Report(MessageText(message, language_)); }

void WebForm::Hide() { page::HideForm(); }

void WebForm::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    if (!dirty_[slot]) continue;
    dirty_[slot] = false;
    page::SetField(slot, fields_.Text(FieldAt(slot)));
  }
}

void WebForm::Edited(Field field, const std::string& text) {
  fields_.SetText(field, text);
  // Drops a pending write, so Flush won't overwrite the user's typing; anyDirty_ may stay true,
  // costing one empty scan.
  dirty_[Slot(field)] = false;
}

}  // namespace scatrix::web
