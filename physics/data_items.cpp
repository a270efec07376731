/*
 * Splits a text into items with a position that only moves forward, and converts single items to
 * doubles. Two flags carry the comma state from one Next call to the following one. Item texts are
 * views into the caller's text, which must outlive them.
 */
#include "physics/data_items.h"

#include "physics/decimal_text.h"

namespace scatrix {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool EndsItem(char c) { return IsBlank(c) || IsLineBreak(c) || c == ','; }
}  // namespace

DataItemReader::DataItemReader(std::string_view text) : text_(text) {
  if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

void DataItemReader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

DataItemReader::Status DataItemReader::Next(DataItem& item) {
  if (afterItem_) {
    afterItem_ = false;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      afterComma_ = true;
    }
  }
  for (;;) {
    SkipBlanks();
    const bool atEnd = pos_ == text_.size();
    if (atEnd || IsLineBreak(text_[pos_]) || text_[pos_] == ',') {
      // No item precedes this comma or break: "1,,2" gives 1, then EmptyItem as number 2. Position
      // and flags stay put, so another call reports the same empty item.
      if (afterComma_ || (!atEnd && text_[pos_] == ',')) {
        item.text = {};
        item.number = itemsRead_ + 1;
        item.line = line_;
        return Status::EmptyItem;
      }
      if (atEnd) return Status::End;
      // CR LF is stepped over as one break, so line_ rises once.
      if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      ++line_;
      continue;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !EndsItem(text_[pos_])) ++pos_;
    afterComma_ = false;
    afterItem_ = true;
    item.text = text_.substr(start, pos_ - start);
    item.number = ++itemsRead_;
    item.line = lastItemLine_ = line_;
    return Status::Item;
  }
}

NumberStatus ParseDataNumber(std::string_view text, double& value) {
  const DecimalReading reading = ReadDecimal(text);
  // A partly read item is refused: "1.5x" has length 3 but size 4.
  if (text.empty() || reading.length != text.size()) return NumberStatus::NotANumber;
  if (reading.overflow) return NumberStatus::NotFinite;
  value = reading.value;
  return NumberStatus::Ok;
}

}  // namespace scatrix
