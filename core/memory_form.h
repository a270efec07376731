#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ports.h"

namespace scatrix {

// The window's fields and check boxes held in memory (batch runner, tests). Counters are kept
// as numbers and formatted only when read.
class MemoryForm : public Form {
 public:
  std::string GetText(int field) const override;
  void SetText(int field, std::string_view text) override;
  void SetCount(int field, std::int64_t value) override;
  bool IsChecked(int box) const override;
  void SetChecked(int box, bool checked) override;
  void Report(std::string_view message) override;
  void Hide() override { hidden = true; }

  // Number of writes each field received (counter fields included).
  std::array<long long, 13> writes{};
  std::vector<std::string> reports;
  bool hidden = false;

 private:
  std::array<std::string, 13> texts_{};
  std::array<bool, 13> isCount_{};
  std::array<std::int64_t, 13> counts_{};
  std::array<bool, 3> checks_{};
};

}  // namespace scatrix
