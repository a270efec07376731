#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/field_store.h"
#include "core/ports.h"

namespace scatrix {

// The window's fields and check boxes held in memory (batch runner, tests, benchmarks).
class MemoryForm : public Form {
 public:
  std::string GetText(Field field) const override { return fields_.Text(field); }
  void SetText(Field field, std::string_view text) override;
  void SetCount(Field field, std::int64_t value) override;
  bool IsChecked(Check box) const override { return checks_[Slot(box)]; }
  void SetChecked(Check box, bool checked) override { checks_[Slot(box)] = checked; }
  // Kept as the window's default language words it.
  void Report(const Message& message) override {
    reports.push_back(MessageText(message, Language::Japanese));
    messages.push_back(message);
  }
  void Hide() override { hidden = true; }

  // Number of writes each field received (counter fields included), 1-based.
  std::array<long long, kFieldCount + 1> writes{};
  std::vector<std::string> reports;
  std::vector<Message> messages;
  bool hidden = false;

 private:
  FieldStore fields_;
  std::array<bool, kCheckCount + 1> checks_{};
};

}  // namespace scatrix
