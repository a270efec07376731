#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ports.h"

namespace scatrix {

class Form2;

// The fields and check boxes of Form2 as the core sees them. The latest text (or count) the
// core wrote is kept here and returned by GetText at once; the widgets catch up in Flush, which
// the pump calls once per frame, so a run pays nothing for a field it rewrites every photon.
class QtForm : public Form {
 public:
  explicit QtForm(Form2& window);

  std::string GetText(int field) const override;
  void SetText(int field, std::string_view text) override;
  void SetCount(int field, std::int64_t value) override;
  bool IsChecked(int box) const override;
  void SetChecked(int box, bool checked) override;
  void Report(std::string_view message) override;
  void Hide() override;

  // Shows every field the core wrote since the last flush.
  void Flush();
  // Messages reported on the off-screen platform, where no message box is shown.
  const std::vector<std::string>& Reports() const { return reports_; }

 private:
  void Edited(int field, const std::string& text);

  Form2& window_;
  // Slot 0 unused: fields keep their numbers 1..12.
  std::array<std::string, 13> texts_{};
  std::array<std::int64_t, 13> counts_{};
  std::array<bool, 13> isCount_{};
  std::array<bool, 13> dirty_{};
  bool anyDirty_ = false;
  std::vector<std::string> reports_;
};

}  // namespace scatrix
