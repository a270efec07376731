#include "physics/physics_data.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "physics/data_items.h"

namespace scatrix {

std::string SystemClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

namespace {

// The photon energy the tube spectrum can reach; the phantom table must bracket it.
constexpr double HighestPhotonEnergy = 149.5;
// At the 5 keV cut-off a coherent scattering reaches at most q = 5 / 12.4 per angstrom, so the
// grid must start below it for the inversion of the cumulative table to yield usable values.
const double LowestGridTop = 5.0 / 12.4;

// What the next item of the file stands for, as the report names it.
struct Expected {
  const char* description;  // may hold one %d for `index`
  int index = 0;
};

std::string Describe(const Expected& what) {
  char text[160];
  std::snprintf(text, sizeof text, what.description, what.index);
  return text;
}

// Item text as it may appear inside a one-line report: shortened, control bytes escaped.
std::string Quote(std::string_view text) {
  constexpr std::size_t kLimit = 24;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kLimit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kLimit) out += "...";
  return out + "\"";
}

struct Value {
  double number;
  DataItem item;
};

class MaterialFileReader {
 public:
  MaterialFileReader(std::string_view text, std::string_view fileName)
      : text_(text), items_(text), fileName_(fileName) {}

  Value Read(const Expected& what) {
    DataItem item;
    switch (items_.Next(item)) {
      case DataItemReader::Status::End: {
        const int next = items_.ItemsRead() + 1;
        if (items_.ItemsRead() == 0) {
          Fail(next, 1, "the file holds no items; expected " + Describe(what));
        }
        Fail(next, items_.LastItemLine(),
             "the file ends after item " + std::to_string(items_.ItemsRead()) + "; expected " +
                 Describe(what));
      }
      case DataItemReader::Status::EmptyItem:
        Fail(item.number, item.line,
             "an empty item is not a number; expected " + Describe(what));
      case DataItemReader::Status::Item:
        break;
    }
    Value value{0.0, item};
    switch (ParseDataNumber(item.text, value.number)) {
      case NumberStatus::NotANumber:
        Refuse(value, Quote(item.text) + " is not a number; expected " + Describe(what));
      case NumberStatus::NotFinite:
        Refuse(value, Quote(item.text) + " is not a finite number; expected " + Describe(what));
      case NumberStatus::Ok:
        break;
    }
    return value;
  }

  // Refuses an item. When the text stops in the middle of an item that is not the last one
  // wanted (no separator after it, nothing beyond), the file was cut off there: the report says
  // so before the rule that the cut number happens to break.
  [[noreturn]] void Refuse(const Value& value, const std::string& rule) const {
    const std::string_view item = value.item.text;
    const bool cutInside = !item.empty() && item.data() + item.size() == text_.data() + text_.size();
    if (cutInside && itemsWanted_ > 0 && value.item.number < itemsWanted_) {
      Fail(value.item.number, value.item.line,
           "the file ends early, in this item (it looks truncated; " +
               std::to_string(itemsWanted_) + " items are expected); as it stands, " + rule);
    }
    Fail(value.item.number, value.item.line, rule);
  }

  // How many items the whole file holds, once the header has told.
  void ExpectItems(int count) { itemsWanted_ = count; }

 private:
  [[noreturn]] void Fail(int number, int line, const std::string& rule) const {
    throw DataFileError(std::string(fileName_) + ", item " + std::to_string(number) + " (line " +
                        std::to_string(line) + "): " + rule);
  }

  std::string_view text_;
  DataItemReader items_;
  std::string_view fileName_;
  int itemsWanted_ = 0;
};

// A number as written in the file, shortened for the report.
std::string Text(const Value& value) {
  constexpr std::size_t kLimit = 24;
  const std::string_view text = value.item.text;
  if (text.size() <= kLimit) return std::string(text);
  return std::string(text.substr(0, kLimit)) + "...";
}

void ReadRowCount(MaterialFileReader& file, int& rows) {
  const Value n = file.Read({"the number of phantom rows N"});
  if (n.number > kPhantomRows) {
    file.Refuse(n, "the phantom table holds at most 37 rows; N is " + Text(n));
  }
  if (n.number != std::floor(n.number)) {
    file.Refuse(n, "the number of phantom rows must be a whole number; N is " + Text(n));
  }
  if (n.number < 2) {
    file.Refuse(n, "the phantom table needs at least 2 rows; N is " + Text(n));
  }
  rows = static_cast<int>(n.number);
}

void ReadPhantomRows(MaterialFileReader& file, int rows, PhysicsData& data) {
  static const char* const kCoefficientNames[] = {
      nullptr, "the coherent coefficient of phantom row %d",
      "the incoherent coefficient of phantom row %d",
      "the photoelectric coefficient of phantom row %d"};
  Value previous{};
  for (int r = 1; r <= rows; ++r) {
    auto& row = data.PhantomCoefficients[r];
    const Value energy = file.Read({"the energy (MeV) of phantom row %d", r});
    row[4] = energy.number;
    row[4] = row[4] * 1000;
    if (!(row[4] > 0)) {
      file.Refuse(energy, "phantom energies must be above 0; row " + std::to_string(r) + " has " +
                              Text(energy) + " MeV");
    }
    if (r > 1 && !(row[4] > data.PhantomCoefficients[r - 1][4])) {
      file.Refuse(energy, "phantom energies must rise strictly; " + Text(energy) +
                              " MeV follows " + Text(previous) + " MeV");
    }
    if (r == rows && !(row[4] > HighestPhotonEnergy)) {
      file.Refuse(energy, "the last phantom energy must lie above 149.5 keV; row " +
                              std::to_string(r) + " has " + Text(energy) + " MeV");
    }
    previous = energy;
    for (int column = 1; column <= 3; ++column) {
      const Value c = file.Read({kCoefficientNames[column], r});
      row[column] = c.number;
      if (!(c.number > 0)) {
        file.Refuse(c, "phantom coefficients must be above 0; " +
                           Describe({kCoefficientNames[column], r}) + " is " + Text(c));
      }
    }
  }
}

void ReadScatteringTables(MaterialFileReader& file, PhysicsData& data) {
  auto& grid = data.MomentumTransferGrid;
  auto& coherent = data.CoherentCumulative;
  auto& incoherent = data.IncoherentScatterFn;
  std::string previousX, previousC;
  bool positiveSeen = false;
  for (int r = 1; r <= kGridPoints; ++r) {
    const std::string at = " at point " + std::to_string(r);

    const Value x = file.Read({"the momentum transfer x at grid point %d", r});
    grid[r] = x.number;
    if (r == 1 && !(grid[1] < LowestGridTop)) {
      file.Refuse(x, "the momentum-transfer grid must start below 5/12.4 = 0.4032 per angstrom; "
                     "it starts at " + Text(x));
    }
    if (r > 1 && !(grid[r] > grid[r - 1])) {
      file.Refuse(x, "the momentum-transfer grid must rise strictly; " + Text(x) + " follows " +
                         previousX + at);
    }
    if (r == kGridPoints && !(grid[r] >= 10)) {
      file.Refuse(x, "the momentum-transfer grid must reach 10 per angstrom at point 45; it ends at " +
                         Text(x));
    }
    previousX = Text(x);

    const Value c = file.Read({"the coherent cumulative value at grid point %d", r});
    coherent[r] = c.number;
    if (r > 1 && coherent[r] < coherent[r - 1]) {
      file.Refuse(c, "the coherent cumulative table must not decrease; " + Text(c) + " follows " +
                         previousC + at);
    }
    if (r == 2 && coherent[2] == coherent[1] && coherent[2] > 0) {
      file.Refuse(c, "the coherent cumulative table must not start with two equal values above 0; "
                     "points 1 and 2 are both " + Text(c));
    }
    if (r == kGridPoints && !(coherent[r] > 0)) {
      file.Refuse(c, "the coherent cumulative table must end above 0 at point 45; it ends at " +
                         Text(c));
    }
    // The coherent sampler's smallest momentum transfer comes from a draw of 0, inverted in the
    // first bracket whose upper value is above 0. Unless it lies below 5/12.4, a 5 keV photon
    // would find no possible angle and the sampler would never stop.
    if (r > 1 && !positiveSeen && coherent[r] > 0) {
      positiveSeen = true;
      const double lowestQ = grid[r - 1] + (grid[r] - grid[r - 1]) * (0 - coherent[r - 1]) /
                                               (coherent[r] - coherent[r - 1]);
      if (!(lowestQ < LowestGridTop)) {
        char lowest[32];
        std::snprintf(lowest, sizeof lowest, "%.6g", lowestQ);
        file.Refuse(c, "the coherent cumulative table must give momentum transfers below 5/12.4 "
                       "= 0.4032 per angstrom; its first rise, up to point " +
                       std::to_string(r) + ", starts at x = " + lowest);
      }
    }
    previousC = Text(c);

    const Value s = file.Read({"the incoherent scattering function at grid point %d", r});
    incoherent[r] = s.number;
    if (incoherent[r] < 0) {
      file.Refuse(s, "the incoherent scattering function must not be negative; " + Text(s) + at);
    }
    if (r == kGridPoints && !(incoherent[r] > 0)) {
      file.Refuse(s, "the incoherent scattering function must be above 0 at point 45; it is " +
                         Text(s));
    }
  }
  data.IncoherentScatterFnMax = incoherent[kGridPoints];
  data.CoherentCumulativeMax = coherent[kGridPoints];
}

void ReadAttenuation(MaterialFileReader& file, const char* dropped, const char* coefficient,
                     std::array<double, kEnergyBins + 1>& mu) {
  for (int i = 1; i <= kEnergyBins; ++i) {
    file.Read({dropped, i});
    const Value m = file.Read({coefficient, i});
    mu[i] = m.number;
    if (mu[i] < 0) {
      file.Refuse(m, "attenuation coefficients must not be negative; " +
                         Describe({coefficient, i}) + " is " + Text(m));
    }
  }
}

}  // namespace

void ReadPhysicsData(std::string_view text, std::string_view fileName, PhysicsData& out) {
  PhysicsData data;
  MaterialFileReader file(text, fileName);
  int rows = 0;
  ReadRowCount(file, rows);
  file.ExpectItems(2 + 4 * rows + 3 * kGridPoints + 3 * 2 * kEnergyBins);
  file.Read({"the second header number"});
  ReadPhantomRows(file, rows, data);
  ReadScatteringTables(file, data);
  ReadAttenuation(file, "the number before TargetMu entry %d", "TargetMu entry %d",
                  data.TargetMu);
  ReadAttenuation(file, "the number before AluminiumMu entry %d", "AluminiumMu entry %d",
                  data.AluminiumMu);
  ReadAttenuation(file, "the number before CopperMu entry %d", "CopperMu entry %d",
                  data.CopperMu);
  data.PhantomRows = rows;
  out = data;
}

void LoadPhysicsData(PhysicsData& data, Rng& rng, const Clock& clock,
                     const std::filesystem::path& file) {
  rng.Fill();
  const std::string first = clock();
  const std::string second = clock();
  rng.WarmUp(first, second);

  const std::string name = file.string();
  std::FILE* stream = std::fopen(name.c_str(), "rb");
  if (stream == nullptr) {
    throw DataFileError(name + ": cannot be opened: " + std::generic_category().message(errno));
  }
  // A real data file is about 50 KB; reading stops well beyond that, so that a device or an
  // endless stream named as the data file is refused instead of filling the memory.
  constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while (text.size() <= kMaxBytes && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(stream) != 0;
  const int error = errno;
  std::fclose(stream);
  if (failed) {
    throw DataFileError(name + ": cannot be read: " + std::generic_category().message(error));
  }
  if (text.size() > kMaxBytes) {
    throw DataFileError(name + ": larger than 64 MiB, too large to be a physics data file");
  }
  ReadPhysicsData(text, name, data);
}

}  // namespace scatrix
