/*
 * Holds the values of the twelve fields apart from their widgets. Writes by the core go into the
 * arrays and mark the field dirty, and Flush copies dirty fields to the line edits; typing comes
 * back through Edited. Check boxes have no such copy and are read and set on the widget itself.
 * Field or box numbers out of range are ignored, or read as empty or unchecked.
 */
#include "app/qt/qt_form.h"

#include <iostream>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "app/qt/form2.h"

namespace scatrix {

namespace {
bool ValidField(int field) { return field >= 1 && field <= 12; }
bool ValidBox(int box) { return box == 1 || box == 2; }
}  // namespace

QtForm::QtForm(Form2& window) : window_(window) {
  for (int field = 1; field <= 12; ++field) {
    // textEdited is emitted for the user's typing but not for setText, so Flush does not feed back
    // into Edited.
    QObject::connect(window_.Text(field), &QLineEdit::textEdited, window_.Text(field),
                     [this, field](const QString& text) { Edited(field, text.toStdString()); });
  }
}

std::string QtForm::GetText(int field) const {
  if (!ValidField(field)) return {};
  if (isCount_[field]) return CountText(counts_[field]);
  return texts_[field];
}

void QtForm::SetText(int field, std::string_view text) {
  if (!ValidField(field)) return;
  texts_[field].assign(text);
  isCount_[field] = false;
  dirty_[field] = true;
  anyDirty_ = true;
}

void QtForm::SetCount(int field, std::int64_t value) {
  if (!ValidField(field)) return;
  // The number becomes text only when it is read or flushed. An older string may remain in texts_,
  // but isCount_ hides it.
  counts_[field] = value;
  isCount_[field] = true;
  dirty_[field] = true;
  anyDirty_ = true;
}

bool QtForm::IsChecked(int box) const { return ValidBox(box) && window_.Check(box)->isChecked(); }

void QtForm::SetChecked(int box, bool checked) {
  if (ValidBox(box)) window_.Check(box)->setChecked(checked);
}

void QtForm::Report(std::string_view message) {
  reports_.emplace_back(message);
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::cerr << message << '\n';
    return;
  }
  QMessageBox::warning(&window_, QString::fromUtf8(Form2::kCaption), text);
}

void QtForm::Hide() { window_.hide(); }

void QtForm::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (int field = 1; field <= 12; ++field) {
    if (!dirty_[field]) continue;
    // Cleared before setText, so a write to this field made during that call stays marked for the
    // next flush.
    dirty_[field] = false;
    window_.Text(field)->setText(isCount_[field] ? QString::number(static_cast<qint64>(counts_[field]))
                                                 : QString::fromStdString(texts_[field]));
  }
}

void QtForm::Edited(int field, const std::string& text) {
  texts_[field] = text;
  isCount_[field] = false;
  // The widget already shows this text; flushing it again would move the user's cursor. anyDirty_
  // may stay set, which costs one pass that finds nothing.
  dirty_[field] = false;
}

}  // namespace scatrix
