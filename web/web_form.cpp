#include "web/web_form.h"

#include <emscripten.h>

namespace scatrix::web {

namespace {

// clang-format off
EM_JS(void, PageSetField, (int slot, const char* text), {
  ScatrixPage.SetField(slot, UTF8ToString(text));
});
EM_JS(void, PageSetChecked, (int slot, int checked), { ScatrixPage.SetChecked(slot, !!checked); });
EM_JS(void, PageReport, (const char* text), { ScatrixPage.Report(UTF8ToString(text)); });
EM_JS(void, PageHideForm, (), { ScatrixPage.HideForm(); });
// clang-format on

}  // namespace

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
  PageSetChecked(Slot(box), checked ? 1 : 0);
}

void WebForm::Report(const Message& message) {
  PageReport(MessageText(message, language_).c_str());
}

void WebForm::Hide() { PageHideForm(); }

void WebForm::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    if (!dirty_[slot]) continue;
    dirty_[slot] = false;
    PageSetField(slot, fields_.Text(FieldAt(slot)).c_str());
  }
}

void WebForm::Edited(Field field, const std::string& text) {
  fields_.SetText(field, text);
  dirty_[Slot(field)] = false;
}

}  // namespace scatrix::web
