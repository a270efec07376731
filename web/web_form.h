#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/field_store.h"
#include "core/messages.h"
#include "core/ports.h"

namespace scatrix::web {

// The page's fields and check boxes. Writes are kept and shown when the pump presents a frame;
// the user's edits arrive through the event queue and are what the next read sees, as in the
// window.
class WebForm : public Form {
 public:
  explicit WebForm(Language language) : language_(language) {}

  std::string GetText(Field field) const override { return fields_.Text(field); }
  void SetText(Field field, std::string_view text) override;
  void SetCount(Field field, std::int64_t value) override;
  bool IsChecked(Check box) const override { return checks_[Slot(box)]; }
  void SetChecked(Check box, bool checked) override;
  void Report(const Message& message) override;
  void Hide() override;

  // Writes every field changed since the last flush into the page.
  void Flush();
  // The user typed into a field or toggled a box (taken from the event queue).
  void Edited(Field field, const std::string& text);
  void Toggled(Check box, bool checked) { checks_[Slot(box)] = checked; }

 private:
  Language language_;
  FieldStore fields_;
  std::array<bool, kFieldCount + 1> dirty_{};
  bool anyDirty_ = false;
  std::array<bool, kCheckCount + 1> checks_{};
};

}  // namespace scatrix::web
