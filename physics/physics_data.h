#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "physics/rng.h"

namespace scatrix {

// The physical tables of material.dat, constant after start-up. Arrays are 1-based like the
// rows, grid points and energy bins they hold (slot 0 unused).
struct PhysicsData {
  double Pi = 3.141592;
  // Rows 1..37; columns 1 coherent, 2 incoherent, 3 photoelectric (per cm), 4 energy (keV).
  std::array<std::array<double, 5>, 38> PhantomCoefficients{};
  std::array<double, 46> MomentumTransferGrid{};
  std::array<double, 46> CoherentCumulative{};
  std::array<double, 46> IncoherentScatterFn{};
  double IncoherentScatterFnMax = 0.0;
  double CoherentCumulativeMax = 0.0;
  std::array<double, 301> TargetMu{};
  std::array<double, 301> AluminiumMu{};
  std::array<double, 301> CopperMu{};
};

// A data file that cannot be used; what() is the whole report for the user.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Two readings of the time of day as "HH:MM:SS", taken one after the other.
using Clock = std::function<std::string()>;
std::string SystemClock();

// Parses the text of a material file into tables; throws DataFileError naming `fileName`, the
// item and the rule it breaks. `out` is only written when the whole file is accepted.
void ReadPhysicsData(std::string_view text, std::string_view fileName, PhysicsData& out);

// Start-up: constants, generator fill and warm-up from the clock, then the file.
void LoadPhysicsData(PhysicsData& data, Rng& rng, const Clock& clock,
                     const std::filesystem::path& file);

}  // namespace scatrix
