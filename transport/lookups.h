#pragma once

#include <array>
#include <cstdint>

#include "physics/physics_data.h"
#include "physics/rng.h"

namespace scatrix {

// What the attenuation lookup and the scattering samplers would otherwise compute again and
// again, prepared once from the tables of an accepted file. Every lookup and draw gives the same
// bits as the computation from the tables themselves. Prepare them again after any change to
// the tables.
struct Lookups {
  explicit Lookups(const PhysicsData& data);

  // The phantom table as the attenuation lookup reads it: the number of rows the file gave,
  // every row's energy (keV; 0 beyond the file's rows) and the natural logarithms of every
  // row's entries, columns 1..4 as in the table.
  int rows = 0;
  std::array<double, kPhantomRows + 1> rowEnergy{};
  std::array<std::array<double, 5>, kPhantomRows + 1> phantomLn{};
  // The coefficients at each bin's energy 0.5 * bin keV, where every source photon starts:
  // coherent, incoherent, photoelectric, total.
  std::array<std::array<double, 4>, kEnergyBins + 1> atBinEnergy{};
  // For the incoherent sampler's search of the first grid point above q (0 <= q < 10): the
  // point from which it may start for q in [b / 128, (b + 1) / 128), by b = floor(128 q).
  static constexpr int kGridBucketsPerUnit = 128;
  std::array<std::uint8_t, 10 * kGridBucketsPerUnit + 1> gridScanStart{};
  // For the coherent sampler: the first point whose cumulative value is above the drawn
  // R = CoherentCumulativeMax * draw, for each of the generator's draws.
  std::array<std::uint8_t, Rng::RngModulus> coherentPointOfDraw{};
};

}  // namespace scatrix
