/*
 * Carries field texts between the core and the window's line edits through a field store. Core
 * writes change the store and mark the field dirty, and a later flush copies dirty fields to the
 * widgets; typing goes into the store at once. Check boxes skip the store and are read and set
 * directly. Reports are recorded first, then sent to stderr or a message box.
 */
#include "desktop/qt_form.h"

#include <iostream>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "desktop/form2.h"

namespace scatrix {

QtForm::QtForm(Form2& window, Language language)
    : window_(window),
      language_(language),
      boxesShown_(QGuiApplication::platformName() != QLatin1String("offscreen")) {
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    const Field field = FieldAt(slot);
    // This signal comes from user edits and not from setText, so a flush does not come back as
    // typing.
    QObject::connect(window_.Text(slot), &QLineEdit::textEdited, window_.Text(slot),
                     [this, field](const QString& text) { Edited(field, text.toStdString()); });
  }
}

void QtForm::SetText(Field field, std::string_view text) {
  fields_.SetText(field, text);
  dirty_[Slot(field)] = true;
  anyDirty_ = true;
}

void QtForm::SetCount(Field field, std::int64_t value) {
  fields_.SetCount(field, value);
  dirty_[Slot(field)] = true;
  anyDirty_ = true;
}

bool QtForm::IsChecked(Check box) const { return window_.Check(Slot(box))->isChecked(); }

void QtForm::SetChecked(Check box, bool checked) { window_.Check(Slot(box))->setChecked(checked); }

void QtForm::Report(const Message& report) {
  const std::string message = MessageText(report, language_);
  reports_.push_back(message);
  const QString text = QString::fromStdString(message);
  if (!boxesShown_) {
    std::cerr << message << '\n';
    return;
  }
  // With no run check installed, a report counts as outside a run, and this call returns only once
  // the box is dismissed.
  if (!running_ || !running_()) {
    QMessageBox::warning(&window_, QString::fromUtf8(Form2::kCaption), text);
    return;
  }
  // The box deletes itself on closing, which clears the guarded pointer, so the next report during
  // a run builds a new one.
  if (!runBox_) {
    runBox_ = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(Form2::kCaption), text,
                              QMessageBox::Ok, &window_);
    runBox_->setWindowModality(Qt::NonModal);
    runBox_->setAttribute(Qt::WA_DeleteOnClose);
  }
  runBox_->setText(text);
  runBox_->show();
}

void QtForm::Hide() { window_.hide(); }

void QtForm::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    if (!dirty_[slot]) continue;
    dirty_[slot] = false;
    const Field field = FieldAt(slot);
    // Counts become text only here: a field rewritten 1000 times between flushes is formatted
    // once.
    window_.Text(slot)->setText(fields_.HoldsCount(field)
                                    ? QString::number(static_cast<qint64>(fields_.Count(field)))
                                    : QString::fromStdString(fields_.Text(field)));
  }
}

void QtForm::Edited(Field field, const std::string& text) {
  fields_.SetText(field, text);
  // Drops a core write still waiting for the flush, which would otherwise rewrite the widget while
  // the user types.
  dirty_[Slot(field)] = false;
}

}  // namespace scatrix
