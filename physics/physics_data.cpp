#include "physics/physics_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "physics/data_items.h"
#include "physics/printable.h"

namespace scatrix {

namespace {

// The photon energy the tube spectrum can reach; the phantom table must bracket it.
constexpr double HighestPhotonEnergy = 149.5;
// At the 5 keV cut-off a coherent scattering reaches at most q = 5 / 12.4 per angstrom, so the
// grid must start below it for the inversion of the cumulative table to yield usable values.
const double LowestGridTop = 5.0 / 12.4;

// Limits that keep the arithmetic of the photon history and of the samplers finite; data/README.md
// derives each from the computation it protects.
// The shortest free path, 6.71e-5 / total cm, must still move a coordinate of the slab's 15 cm
// half-width: totals up to 4.4e10 per cm do, and three coefficients of at most 1e9 stay below.
constexpr double kMaxPhantomCoefficient = 1e9;
// The longest free path, 9.70 / total cm, and the exit point reached by it stay finite.
constexpr double kMinPhantomTotal = 1e-300;
// Each coefficient over the total, the interaction choice's probabilities, stays a normal double
// with room for the rounding of the log-log interpolation between rows.
constexpr double kMinPhantomShare = 1e-300;
// The lowest energy the attenuation lookup is asked for.
constexpr double LowestLookupEnergy = 5.0;
// The incoherent sampler multiplies a difference of this function by a distance of less than
// 10 per angstrom before it divides by the grid step.
constexpr double kMaxIncoherentFunction = 1e300;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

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

// Item text as a report quotes it: its first 24 bytes at most, a character never cut, shown by
// the printable rule.
std::string Quote(std::string_view text) { return "\"" + PrintableStart(text, 24) + "\""; }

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
        Fail(item.number, item.line, "an empty item is not a number; expected " + Describe(what));
      case DataItemReader::Status::Item: break;
    }
    Value value{0.0, item};
    switch (ParseDataNumber(item.text, value.number)) {
      case NumberStatus::NotANumber:
        Refuse(value, Quote(item.text) + " is not a number; expected " + Describe(what));
      case NumberStatus::NotFinite:
        Refuse(value, Quote(item.text) + " is not a finite number; expected " + Describe(what));
      case NumberStatus::Ok: break;
    }
    return value;
  }

  // Refuses an item. When the text stops in the middle of an item that is not the last one
  // wanted (no separator after it, nothing beyond), the file was cut off there: the report says
  // so before the rule that the cut number happens to break.
  [[noreturn]] void Refuse(const Value& value, const std::string& rule) const {
    const std::string_view item = value.item.text;
    const bool cutInside = !item.empty() &&
                           item.data() + item.size() == text_.data() + text_.size();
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
    throw DataFileError(Printable(fileName_) + ", item " + std::to_string(number) + " (line " +
                            std::to_string(line) + "): " + rule,
                        DataFileError::Kind::Refused, std::string(fileName_), number, line);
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

const char* const kCoefficientNames[] = {nullptr, "the coherent coefficient of phantom row %d",
                                         "the incoherent coefficient of phantom row %d",
                                         "the photoelectric coefficient of phantom row %d"};
const char* const kColumnNames[] = {nullptr, "coherent", "incoherent", "photoelectric"};

// The three coefficients of one energy as the photon history uses them: their total, each one's
// share of it. `where` names the energy ("phantom row 3", "5 keV (extended from rows 1 and 2)");
// a broken limit is reported at the item of the coefficient concerned, cells[column].
void CheckCoefficientSet(MaterialFileReader& file, const double (&mu)[4],
                         const Value* const (&cells)[4], const std::string& where) {
  for (int column = 1; column <= 3; ++column) {
    if (!(mu[column] > 0 && mu[column] <= kMaxPhantomCoefficient)) {
      file.Refuse(*cells[column],
                  "phantom coefficients must lie above 0 and at most 1e9 per cm; the " +
                      std::string(kColumnNames[column]) + " coefficient at " + where + " is " +
                      Number(mu[column]));
    }
  }
  const double total = (mu[1] + mu[2]) + mu[3];
  if (!(total >= kMinPhantomTotal)) {
    file.Refuse(*cells[3], "the three phantom coefficients must add up to at least 1e-300 per cm; "
                           "at " +
                               where + " they add up to " + Number(total));
  }
  for (int column = 1; column <= 3; ++column) {
    const double share = mu[column] / total;
    if (!(share >= kMinPhantomShare)) {
      file.Refuse(*cells[column], "each phantom coefficient must be at least 1e-300 of the three's "
                                  "total; at " +
                                      where + " the " + kColumnNames[column] + " coefficient " +
                                      Number(mu[column]) + " is " + Number(share) + " of " +
                                      Number(total) + " per cm");
    }
  }
}

void ReadPhantomRows(MaterialFileReader& file, int rows, PhysicsData& data) {
  Value previous{};
  Value cells[4]{};
  for (int r = 1; r <= rows; ++r) {
    auto& row = data.PhantomCoefficients[r];
    const Value energy = file.Read({"the energy (MeV) of phantom row %d", r});
    row[4] = energy.number;
    row[4] = row[4] * 1000;
    if (!(row[4] > 0)) {
      file.Refuse(energy, "phantom energies must be above 0; row " + std::to_string(r) + " has " +
                              Text(energy) + " MeV");
    }
    if (!std::isfinite(row[4])) {
      file.Refuse(energy, "phantom energies in keV must be finite numbers; row " +
                              std::to_string(r) + " has " + Text(energy) + " MeV");
    }
    if (r > 1 && !(row[4] > data.PhantomCoefficients[r - 1][4])) {
      file.Refuse(energy, "phantom energies must rise strictly; " + Text(energy) + " MeV follows " +
                              Text(previous) + " MeV");
    }
    // The lookup divides by the difference of the logarithms of neighbouring row energies.
    if (r > 1 && !(std::log(row[4]) - std::log(data.PhantomCoefficients[r - 1][4]) > 0)) {
      file.Refuse(energy, "phantom energies must rise by more than the rounding of their "
                          "logarithms; " +
                              Text(energy) + " MeV follows " + Text(previous) + " MeV");
    }
    if (r == rows && !(row[4] > HighestPhotonEnergy)) {
      file.Refuse(energy, "the last phantom energy must lie above 149.5 keV; row " +
                              std::to_string(r) + " has " + Text(energy) + " MeV");
    }
    previous = energy;
    const Value* const cellRefs[4] = {nullptr, &cells[1], &cells[2], &cells[3]};
    double mu[4] = {};
    for (int column = 1; column <= 3; ++column) {
      cells[column] = file.Read({kCoefficientNames[column], r});
      row[column] = mu[column] = cells[column].number;
      if (!(cells[column].number > 0)) {
        file.Refuse(cells[column], "phantom coefficients must be above 0; " +
                                       Describe({kCoefficientNames[column], r}) + " is " +
                                       Text(cells[column]));
      }
      if (!(cells[column].number <= kMaxPhantomCoefficient)) {
        file.Refuse(cells[column], "phantom coefficients must lie above 0 and at most 1e9 per cm; "
                                   "the " +
                                       std::string(kColumnNames[column]) +
                                       " coefficient at phantom row " + std::to_string(r) + " is " +
                                       Text(cells[column]));
      }
    }
    CheckCoefficientSet(file, mu, cellRefs, "phantom row " + std::to_string(r));

    // Photons down to 5 keV below a first row above it are looked up on the line through rows 1
    // and 2, extended: computed here exactly as the lookup computes it, and held to the same
    // limits. Everywhere else a looked-up value lies between those of two rows.
    if (r == 2 && data.PhantomCoefficients[1][4] > LowestLookupEnergy) {
      const auto& lo = data.PhantomCoefficients[1];
      const auto& hi = data.PhantomCoefficients[2];
      const double lnE0 = std::log(lo[4]);
      const double t = (std::log(LowestLookupEnergy) - lnE0) / (std::log(hi[4]) - lnE0);
      double extended[4] = {};
      for (int c = 1; c <= 3; ++c) {
        const double ln0 = std::log(lo[c]);
        extended[c] = std::exp(ln0 + t * (std::log(hi[c]) - ln0));
      }
      CheckCoefficientSet(file, extended, cellRefs, "5 keV (extended from rows 1 and 2)");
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
    // Both samplers compute x = sin(T/2) / wavelength, never below 0; from a first point at or
    // above 0 every grid step is finite, and the incoherent sampler's distance from a bracket's
    // lower point stays below 10 per angstrom.
    if (r == 1 && !(grid[1] >= 0)) {
      file.Refuse(x, "the momentum-transfer grid must not start below 0; it starts at " + Text(x));
    }
    if (r == 1 && !(grid[1] < LowestGridTop)) {
      file.Refuse(x, "the momentum-transfer grid must start below 5/12.4 = 0.4032 per angstrom; "
                     "it starts at " +
                         Text(x));
    }
    if (r > 1 && !(grid[r] > grid[r - 1])) {
      file.Refuse(x, "the momentum-transfer grid must rise strictly; " + Text(x) + " follows " +
                         previousX + at);
    }
    if (r == kGridPoints && !(grid[r] >= 10)) {
      file.Refuse(x,
                  "the momentum-transfer grid must reach 10 per angstrom at point 45; it ends at " +
                      Text(x));
    }
    previousX = Text(x);

    const Value c = file.Read({"the coherent cumulative value at grid point %d", r});
    coherent[r] = c.number;
    if (r > 1 && coherent[r] < coherent[r - 1]) {
      file.Refuse(c, "the coherent cumulative table must not decrease; " + Text(c) + " follows " +
                         previousC + at);
    }
    // The coherent sampler divides by these steps.
    if (r > 1 && !std::isfinite(coherent[r] - coherent[r - 1])) {
      file.Refuse(c, "the coherent cumulative table must rise by finite steps; " + Text(c) +
                         " follows " + previousC + at);
    }
    if (r == 2 && coherent[2] == coherent[1] && coherent[2] > 0) {
      file.Refuse(c, "the coherent cumulative table must not start with two equal values above 0; "
                     "points 1 and 2 are both " +
                         Text(c));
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
        file.Refuse(c, "the coherent cumulative table must give momentum transfers below 5/12.4 "
                       "= 0.4032 per angstrom; its first rise, up to point " +
                           std::to_string(r) + ", starts at x = " + Number(lowestQ));
      }
      // The sampler tests only x against its upper end; a negative x would carry the cosine of
      // the angle below -1.
      if (!(lowestQ >= 0)) {
        file.Refuse(c, "the coherent cumulative table must not give momentum transfers below 0; "
                       "its first rise, up to point " +
                           std::to_string(r) + ", starts at x = " + Number(lowestQ));
      }
    }
    previousC = Text(c);

    const Value s = file.Read({"the incoherent scattering function at grid point %d", r});
    incoherent[r] = s.number;
    if (incoherent[r] < 0) {
      file.Refuse(s, "the incoherent scattering function must not be negative; " + Text(s) + at);
    }
    if (incoherent[r] > kMaxIncoherentFunction) {
      file.Refuse(s, "the incoherent scattering function must not exceed 1e300; " + Text(s) + at);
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
  ReadAttenuation(file, "the number before TargetMu entry %d", "TargetMu entry %d", data.TargetMu);
  ReadAttenuation(file, "the number before AluminiumMu entry %d", "AluminiumMu entry %d",
                  data.AluminiumMu);
  ReadAttenuation(file, "the number before CopperMu entry %d", "CopperMu entry %d", data.CopperMu);
  data.PhantomRows = rows;
  out = data;
}

namespace {

FileType TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Folder;
  if (S_ISFIFO(mode)) return FileType::Pipe;
  if (S_ISSOCK(mode)) return FileType::Socket;
  return FileType::Device;
}

// A descriptor closed at the end of its scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Reason(int error) { return std::generic_category().message(error); }

[[noreturn]] void RefuseAsTooLarge(const std::string& name) {
  throw DataFileError(Printable(name) + ": larger than " + std::to_string(kMaxDataFileBytes >> 20) +
                          " MiB, too large to be a physics data file",
                      DataFileError::Kind::TooLarge, name);
}

}  // namespace

FileType TypeOfFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) return TypeOfMode(info.st_mode);
  const int error = errno;
  if (error == ELOOP) return FileType::LinkLoop;
  if (error == ENOENT || error == ENOTDIR) {
    struct stat link {};
    const bool isLink = ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return isLink ? FileType::LinkToNothing : FileType::Missing;
  }
  return FileType::Unreachable;
}

const char* FileTypeWords(FileType type) {
  switch (type) {
    case FileType::Regular: return "a regular file";
    case FileType::Missing: return "nothing";
    case FileType::Folder: return "a folder";
    case FileType::Pipe: return "a named pipe";
    case FileType::Socket: return "a socket";
    case FileType::Device: return "a device";
    case FileType::LinkLoop: return "a loop of symbolic links";
    case FileType::LinkToNothing: return "a symbolic link to nothing";
    case FileType::Unreachable: break;
  }
  return "out of reach";
}

DataFileError DataFileError::NotRegularFile(const std::string& file, FileType type) {
  DataFileError error(Printable(file) + ": " + FileTypeWords(type) +
                          ", not a regular file; the physics data file must be a regular file",
                      Kind::NotRegular, file);
  error.type = type;
  return error;
}

void LoadPhysicsData(PhysicsData& data, Rng& rng, const Clock& clock,
                     const std::filesystem::path& file) {
  rng.Fill();
  const std::string first = clock();
  const std::string second = clock();
  rng.WarmUp(first, second);

  const std::string name = file.string();
  // What the name leads to is looked at before it is opened, so that a device is never opened;
  // the descriptor is opened without waiting for a writer, so that a pipe put there meanwhile
  // cannot hold the start-up up, and its own type is what counts.
  const FileType type = TypeOfFile(file);
  if (type != FileType::Regular && type != FileType::Missing && type != FileType::Unreachable) {
    throw DataFileError::NotRegularFile(name, type);
  }
  const Descriptor in{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) throw DataFileError(Printable(name) + ": cannot be opened: " + Reason(errno));
  struct stat opened {};
  if (::fstat(in.fd, &opened) != 0) {
    throw DataFileError(Printable(name) + ": cannot be read: " + Reason(errno));
  }
  if (!S_ISREG(opened.st_mode))
    throw DataFileError::NotRegularFile(name, TypeOfMode(opened.st_mode));
  if (static_cast<std::uintmax_t>(opened.st_size) > kMaxDataFileBytes) RefuseAsTooLarge(name);

  // The size read decides: a file may grow after it was looked at.
  std::string text;
  text.reserve(static_cast<std::size_t>(opened.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw DataFileError(Printable(name) + ": cannot be read: " + Reason(errno));
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMaxDataFileBytes) RefuseAsTooLarge(name);
  }
  ReadPhysicsData(text, name, data);
}

}  // namespace scatrix
