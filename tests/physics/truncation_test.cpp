// A material file cut short anywhere is refused with a report of where it ended, except a cut
// inside its very last item, which still leaves a complete file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "physics/physics_data.h"
#include "tests/support/files.h"

namespace scatrix {
namespace {

constexpr const char* kName = "material.dat";

struct Item {
  std::size_t begin = 0;  // offset of the first character in the text
  std::size_t end = 0;    // offset one past the last character
  int line = 0;
};

struct LaidOutFile {
  std::string text;
  std::vector<Item> items;
};

std::string Decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

// The item followed by zeros up to twice its length, so its first half already holds every
// significant character and a cut in the middle leaves the same number: the cut then tests only
// where the file ends, never a rule about the value.
std::string Padded(std::string text) {
  const std::size_t length = text.size();
  if (text.find('.') == std::string::npos) text += '.';
  while (text.size() < 2 * length) text += '0';
  return text;
}

// A small valid file laid out like the delivered one: a header line, then one line per phantom
// row, per grid point and per energy bin, the items of a line separated by commas. The last item
// is left unpadded so that a cut inside it gives a different, still valid number.
LaidOutFile SyntheticFile(std::string* lastItem) {
  std::vector<std::vector<std::string>> lines;
  const int rows = 4;
  const double energies[rows] = {0.005, 0.01, 0.05, 0.15};
  lines.push_back({Decimal(rows), Decimal(1)});
  for (int r = 1; r <= rows; ++r) {
    lines.push_back({Decimal(energies[r - 1]), Decimal(0.5 / r), Decimal(0.3), Decimal(2.0 / r)});
  }
  for (int r = 1; r <= 45; ++r) {
    lines.push_back({Decimal((r - 1) * 10.0 / 44), Decimal(r - 1), Decimal(0.02 * r)});
  }
  for (int block = 0; block < 3; ++block) {
    for (int i = 1; i <= 300; ++i) lines.push_back({Decimal(i * 0.5), Decimal(10.0 / i + block)});
  }
  *lastItem = lines.back().back();

  LaidOutFile file;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (std::size_t k = 0; k < lines[l].size(); ++k) {
      const bool last = l + 1 == lines.size() && k + 1 == lines[l].size();
      if (k > 0) file.text += ',';
      const std::string text = last ? lines[l][k] : Padded(lines[l][k]);
      file.items.push_back({file.text.size(), file.text.size() + text.size(), int(l) + 1});
      file.text += text;
    }
    file.text += '\n';
  }
  return file;
}

// Where the items of a file stand: runs of characters between commas, blanks and line breaks.
LaidOutFile Itemise(std::string text) {
  LaidOutFile file;
  int line = 1;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) ++line;
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < text.size() && text[at] != ',' && text[at] != ' ' && text[at] != '\t' &&
           text[at] != '\n' && text[at] != '\r') {
      ++at;
    }
    file.items.push_back({begin, at, line});
  }
  file.text = std::move(text);
  return file;
}

// True when `message` holds `words` directly followed by `number` and then no further digit.
bool Mentions(const std::string& message, const std::string& words, std::size_t number) {
  const std::string wanted = words + std::to_string(number);
  for (std::size_t at = message.find(wanted); at != std::string::npos;
       at = message.find(wanted, at + 1)) {
    const std::size_t after = at + wanted.size();
    if (after == message.size() || !std::isdigit(static_cast<unsigned char>(message[after]))) {
      return true;
    }
  }
  return false;
}

// The report for the text cut at `length`, empty when the cut text loads.
std::string Refusal(const std::string& text, std::size_t length) {
  PhysicsData data;
  try {
    ReadPhysicsData(std::string_view(text).substr(0, length), kName, data);
  } catch (const DataFileError& error) {
    return error.what();
  }
  return {};
}

// Every cut after item k (1 <= k < count) and, where asked, in the middle of item k, must be
// refused as a file that ends after item k on that item's line. Failures are counted rather
// than reported one by one, so a broken reader gives one readable failure, not thousands.
void ExpectEveryCutRefused(const LaidOutFile& file, bool alsoInsideItems) {
  int wrong = 0;
  for (std::size_t k = 1; k < file.items.size(); ++k) {
    const Item& item = file.items[k - 1];
    std::vector<std::size_t> cuts{item.end};
    if (alsoInsideItems && item.end - item.begin > 1) {
      cuts.push_back(item.begin + (item.end - item.begin) / 2);
    }
    for (const std::size_t cut : cuts) {
      const std::string message = Refusal(file.text, cut);
      const bool right = message.find(kName) != std::string::npos &&
                         Mentions(message, "ends after item ", k) &&
                         Mentions(message, "line ", static_cast<std::size_t>(item.line));
      if (!right && ++wrong <= 5) {
        ADD_FAILURE() << "cut at offset " << cut << " (item " << k << ", line " << item.line
                      << "): \"" << message << '"';
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cuts without a report of where the file ended";
}

TEST(TruncatedMaterialFile, EveryCutBeforeTheLastItemIsRefusedWhereItEnds) {
  std::string lastItem;
  const LaidOutFile file = SyntheticFile(&lastItem);
  ASSERT_EQ(file.items.size(), 1937u + 4 * 4);
  ASSERT_EQ(Refusal(file.text, file.text.size()), "");
  ExpectEveryCutRefused(file, true);
}

TEST(TruncatedMaterialFile, ACutInsideTheLastItemLoadsTheShorterNumber) {
  std::string lastItem;
  const LaidOutFile file = SyntheticFile(&lastItem);
  const Item& last = file.items.back();
  ASSERT_GT(last.end - last.begin, 3u);
  const std::size_t cut = last.begin + (last.end - last.begin) / 2;
  PhysicsData data;
  ReadPhysicsData(std::string_view(file.text).substr(0, cut), kName, data);
  const std::string shorter = file.text.substr(last.begin, cut - last.begin);
  EXPECT_EQ(data.CopperMu[300], std::strtod(shorter.c_str(), nullptr)) << shorter;
  EXPECT_NE(data.CopperMu[300], std::strtod(lastItem.c_str(), nullptr));
}

TEST(TruncatedMaterialFile, AnEmptyFileIsRefusedByName) {
  const std::string message = Refusal("", 0);
  EXPECT_NE(message.find(kName), std::string::npos) << message;
  EXPECT_TRUE(Mentions(message, "item ", 1)) << message;
}

TEST(TruncatedMaterialFile, TheDeliveredFileCutAfterAnyItemIsRefusedWhereItEnds) {
  const std::string delivered = testing::ReadFile(testing::MaterialFile());
  ASSERT_FALSE(delivered.empty());
  LaidOutFile file = Itemise(delivered);
  ASSERT_EQ(Refusal(file.text, file.text.size()), "");
  const int rows = std::atoi(file.text.c_str());
  ASSERT_GE(file.items.size(), 1937u + 4 * rows);
  file.items.resize(1937 + 4 * rows);
  ExpectEveryCutRefused(file, false);
}

// The delivered file cut inside any item: where the shorter number breaks a rule (a table that
// seems to fall, a coefficient cut to 0), the report still says first that the file ends early.
TEST(TruncatedMaterialFile, TheDeliveredFileCutInsideAnItemIsCalledTruncated) {
  const std::string delivered = testing::ReadFile(testing::MaterialFile());
  ASSERT_FALSE(delivered.empty());
  LaidOutFile file = Itemise(delivered);
  const int rows = std::atoi(file.text.c_str());
  file.items.resize(1937 + 4 * rows - 1);
  int wrong = 0, ruleBroken = 0;
  for (std::size_t k = 1; k <= file.items.size(); ++k) {
    const Item& item = file.items[k - 1];
    for (std::size_t cut = item.begin + 1; cut < item.end; ++cut) {
      const std::string message = Refusal(file.text, cut);
      const bool early = Mentions(message, "ends after item ", k);
      const bool truncated =
          message.find("the file ends early, in this item (it looks truncated") !=
              std::string::npos &&
          Mentions(message, "item ", k);
      ruleBroken += truncated;
      if (!early && !truncated && ++wrong <= 5) {
        ADD_FAILURE() << "cut at offset " << cut << " inside item " << k << ": \"" << message
                      << '"';
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cuts inside an item not reported as an early end";
  EXPECT_GT(ruleBroken, 0) << "no cut gave a number that breaks a rule: the case is not exercised";
}

}  // namespace
}  // namespace scatrix
