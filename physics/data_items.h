#pragma once

#include <string_view>

namespace scatrix {

// One item of a material file as it stands in the text.
struct DataItem {
  std::string_view text;
  int number = 0;  // 1-based position in the stream of items
  int line = 0;    // 1-based line on which the item starts
};

// Reads the items of a material file one after the other, and only as far as asked, so that
// whatever follows the last item wanted is never looked at. Items are separated by commas, line
// breaks (LF, CR LF or a lone CR) or blanks (spaces, tabs); blanks around an item are skipped and
// empty lines are passed over. A comma always ends an item, so a comma that follows another
// comma, starts a line, or is followed by nothing but blanks up to a line break or the end of the
// text stands for an empty item. A UTF-8 byte-order mark at the very start is skipped.
class DataItemReader {
 public:
  enum class Status { Item, EmptyItem, End };

  explicit DataItemReader(std::string_view text);

  // The next item; for EmptyItem only `number` and `line` are set; End leaves `item` untouched.
  Status Next(DataItem& item);

  int ItemsRead() const { return itemsRead_; }
  int LastItemLine() const { return lastItemLine_; }

 private:
  void SkipBlanks();

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int itemsRead_ = 0;
  int lastItemLine_ = 1;
  bool afterItem_ = false;
  bool afterComma_ = false;
};

enum class NumberStatus { Ok, NotANumber, NotFinite };

// Reads an item written in ordinary decimal notation: an optional sign, digits with an optional
// decimal point (at least one digit in all), an optional exponent of e or E, an optional sign and
// digits. Nothing else ("inf", "nan", hex, a decimal comma) is a number. A value too large for a
// double is not finite; one too small rounds to zero. Independent of the locale.
NumberStatus ParseDataNumber(std::string_view text, double& value);

}  // namespace scatrix
