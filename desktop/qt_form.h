#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPointer>

#include "core/field_store.h"
#include "core/messages.h"
#include "core/ports.h"

namespace scatrix {

class Form2;

// The fields and check boxes of Form2 as the core sees them. The latest text (or count) the
// core wrote is kept here and returned by GetText at once; the widgets catch up in Flush, which
// the pump calls once per frame, so a run pays nothing for a field it rewrites every photon.
class QtForm : public Form {
 public:
  // Reports are worded in `language`.
  QtForm(Form2& window, Language language);

  std::string GetText(Field field) const override { return fields_.Text(field); }
  void SetText(Field field, std::string_view text) override;
  void SetCount(Field field, std::int64_t value) override;
  bool IsChecked(Check box) const override;
  void SetChecked(Check box, bool checked) override;
  void Report(const Message& message) override;
  void Hide() override;

  // Shows every field the core wrote since the last flush.
  void Flush();
  // Every message reported, in order (on the off-screen platform no box is shown by default).
  const std::vector<std::string>& Reports() const { return reports_; }

  // Tells whether a run is under way. During a run a report goes into a box that is not modal
  // (one box, showing the latest report), so the run goes on and Exit and the window's close
  // work at once; outside a run it is the usual modal warning.
  void SetRunCheck(std::function<bool()> running) { running_ = std::move(running); }
  // Whether reports are shown in boxes; off by default on the off-screen platform.
  void SetBoxesShown(bool shown) { boxesShown_ = shown; }
  // The box of reports made during runs, if one was shown.
  QMessageBox* RunReportBox() const { return runBox_; }

 private:
  void Edited(Field field, const std::string& text);

  Form2& window_;
  Language language_;
  FieldStore fields_;
  // Fields written since the last flush, 1-based.
  std::array<bool, kFieldCount + 1> dirty_{};
  bool anyDirty_ = false;
  std::vector<std::string> reports_;
  std::function<bool()> running_;
  bool boxesShown_;
  QPointer<QMessageBox> runBox_;
};

}  // namespace scatrix
