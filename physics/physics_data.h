#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "physics/clock.h"
#include "physics/rng.h"

namespace scatrix {

// pi as the model uses it wherever an angle is formed.
inline constexpr double Pi = 3.141592;

// Table sizes of material.dat, and of every array indexed by an energy bin.
inline constexpr int kPhantomRows = 37;  // rows of the phantom coefficient table, at most
inline constexpr int kGridPoints = 45;   // points of the momentum-transfer grid
inline constexpr int kEnergyBins = 300;  // bin i is the photon energy 0.5 * i keV

// The physical tables of material.dat, constant after start-up. Arrays are 1-based like the
// rows, grid points and energy bins they hold (slot 0 unused). Every table is as the reader
// accepts it: phantom energies rise strictly, the momentum-transfer grid rises strictly over all
// its points and the coherent cumulative values never fall, so searches may bisect.
struct PhysicsData {
  // Rows 1..kPhantomRows; columns 1 coherent, 2 incoherent, 3 photoelectric (per cm), 4 energy (keV).
  std::array<std::array<double, 5>, kPhantomRows + 1> PhantomCoefficients{};
  std::array<double, kGridPoints + 1> MomentumTransferGrid{};
  std::array<double, kGridPoints + 1> CoherentCumulative{};
  std::array<double, kGridPoints + 1> IncoherentScatterFn{};
  double IncoherentScatterFnMax = 0.0;
  double CoherentCumulativeMax = 0.0;
  std::array<double, kEnergyBins + 1> TargetMu{};
  std::array<double, kEnergyBins + 1> AluminiumMu{};
  std::array<double, kEnergyBins + 1> CopperMu{};
  // The number of phantom rows the file gave (rows beyond it are 0).
  int PhantomRows = 0;
};

// The largest file the reader takes; a real data file is about 50 KB.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// What a name leads to once its symbolic links are followed, as far as a data file is concerned.
enum class FileType {
  Regular,
  Missing,  // nothing of that name, not even a symbolic link
  Folder,
  Pipe,  // a named pipe (FIFO)
  Socket,
  Device,         // a character or block device
  LinkLoop,       // symbolic links that lead round in a loop, or too many of them
  LinkToNothing,  // a symbolic link to a name where nothing is
  Unreachable,    // cannot be looked at: no permission, a name too long, ...
};

// The type of what `file` names.
FileType TypeOfFile(const std::filesystem::path& file);

// The words that name a type other than Regular in a report: "a folder", "a named pipe", ...
const char* FileTypeWords(FileType type);

// A data file that cannot be used; what() is the whole report for the user, in English, and shows
// every name and item text in it by the printable rule (physics/printable.h), so that a shell
// prints it as it is. A shell that speaks another language words the kind of fault and where it
// lies from the other members, which hold the names as they are.
class DataFileError : public std::runtime_error {
 public:
  enum class Kind {
    Unusable,    // cannot be opened or read
    NotFound,    // in none of the places looked in; `file` lists them, one a line
    Refused,     // an item breaks a rule: `file`, `item` and `line` say where
    NotRegular,  // `file` is not a regular file; `type` says what it is
    TooLarge,    // `file` is larger than kMaxDataFileBytes
  };

  explicit DataFileError(const std::string& report, Kind kind = Kind::Unusable,
                         std::string file = {}, int item = 0, int line = 0)
      : std::runtime_error(report), kind(kind), file(std::move(file)), item(item), line(line) {}

  // The refusal of `file`, which is of `type` (not Regular).
  static DataFileError NotRegularFile(const std::string& file, FileType type);

  Kind kind;
  std::string file;
  int item;
  int line;
  FileType type = FileType::Regular;
};

// Parses the text of a material file into tables; throws DataFileError naming `fileName`, the
// item and the rule it breaks. `out` is only written when the whole file is accepted.
void ReadPhysicsData(std::string_view text, std::string_view fileName, PhysicsData& out);

// Start-up: generator fill and warm-up from two readings of the clock, then the file, which must
// be a regular file of at most kMaxDataFileBytes. Nothing else is opened or read: a pipe, a
// device or a folder of that name is refused as it is, and so is a file too large by its size.
void LoadPhysicsData(PhysicsData& data, Rng& rng, const Clock& clock,
                     const std::filesystem::path& file);

}  // namespace scatrix
