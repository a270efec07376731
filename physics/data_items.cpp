#include "physics/data_items.h"

#include <charconv>
#include <system_error>

namespace scatrix {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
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
      if (afterComma_ || (!atEnd && text_[pos_] == ',')) {
        item.text = {};
        item.number = itemsRead_ + 1;
        item.line = line_;
        return Status::EmptyItem;
      }
      if (atEnd) return Status::End;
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
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  int integerDigits = 0;        // significant digits before the point
  int zerosAfterPoint = 0;      // zeros after the point before the first significant digit
  bool significant = false;
  int digits = 0;
  for (; i < n && IsDigit(text[i]); ++i, ++digits) {
    if (text[i] != '0') significant = true;
    if (significant) ++integerDigits;
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && IsDigit(text[i]); ++i, ++digits) {
      if (text[i] != '0') significant = true;
      if (!significant) ++zerosAfterPoint;
    }
  }
  if (digits == 0) return NumberStatus::NotANumber;
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == n || !IsDigit(text[i])) return NumberStatus::NotANumber;
    for (; i < n && IsDigit(text[i]); ++i) {
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return NumberStatus::NotANumber;

  // from_chars takes no leading plus; the sign is put back on afterwards.
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + n;
  double magnitude = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Decimal exponent of the leading significant digit tells overflow from underflow.
    const long leading = integerDigits > 0 ? integerDigits - 1 + exponent : exponent - zerosAfterPoint - 1;
    if (leading >= 0) return NumberStatus::NotFinite;
    magnitude = 0.0;
  } else if (ec != std::errc() || ptr != last) {
    return NumberStatus::NotANumber;
  }
  value = negative ? -magnitude : magnitude;
  return NumberStatus::Ok;
}

}  // namespace scatrix
