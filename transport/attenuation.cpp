#include "transport/attenuation.h"

#include <cmath>

#include "core/partition_point.h"

namespace scatrix {

namespace {

// Log-log interpolation between rows i - 1 and i, given the logarithms of both rows' entries.
AttenuationCoefficients Interpolate(double lnEnergy, const std::array<double, 5>& lnLo,
                                    const std::array<double, 5>& lnHi) {
  const double lnE0 = lnLo[4];
  const double t = (lnEnergy - lnE0) / (lnHi[4] - lnE0);
  double mu[4];
  for (int c = 1; c <= 3; ++c) {
    const double ln0 = lnLo[c];
    mu[c] = std::exp(ln0 + t * (lnHi[c] - ln0));
  }
  AttenuationCoefficients out;
  out.coherent = mu[1];
  out.incoherent = mu[2];
  out.photoelectric = mu[3];
  out.total = (mu[1] + mu[2]) + mu[3];
  return out;
}

std::array<double, 5> LogsOf(const std::array<double, 5>& row) {
  std::array<double, 5> ln{};
  for (int c = 1; c <= 4; ++c) ln[c] = std::log(row[c]);
  return ln;
}

// The first row above the energy, searched from row 2 (an energy equal to a row's moves past
// it), and log-log interpolation from the row below. The rows of the file rise strictly, so
// below the last of them the row is found by bisection. At or above it the search goes on row
// by row and stops at row 37, the last row of the table: an accepted material file always has a
// row above the highest source energy, so that only keeps a file without one from reading past
// the table.
AttenuationCoefficients LookupInRows(const Lookups& lookups, double energy) {
  const auto& E = lookups.rowEnergy;
  const int rows = lookups.rows;
  int i;
  if (energy < E[rows]) {
    i = PartitionPoint(2, rows + 1, [&](int r) { return energy >= E[r]; });
  } else {
    i = 2;
    while (i < kPhantomRows && energy >= E[i]) ++i;
  }
  return Interpolate(std::log(energy), lookups.phantomLn[i - 1], lookups.phantomLn[i]);
}

}  // namespace

AttenuationCoefficients LookupAttenuation(const Lookups& lookups, double energy) {
  // A source energy, or one kept by coherent scattering: 0.5 * bin exactly.
  const double twice = 2 * energy;
  if (twice >= 1 && twice <= kEnergyBins) {
    const int bin = static_cast<int>(twice);
    if (bin == twice) {
      const auto& mu = lookups.atBinEnergy[bin];
      return AttenuationCoefficients{mu[0], mu[1], mu[2], mu[3]};
    }
  }
  return LookupInRows(lookups, energy);
}

void PrepareAttenuationLookups(const PhysicsData& data, Lookups& lookups) {
  lookups.rows = data.PhantomRows;
  for (int r = 0; r <= kPhantomRows; ++r) {
    lookups.rowEnergy[r] = data.PhantomCoefficients[r][4];
    if (r >= 1) lookups.phantomLn[r] = LogsOf(data.PhantomCoefficients[r]);
  }
  for (int bin = 1; bin <= kEnergyBins; ++bin) {
    const AttenuationCoefficients mu = LookupInRows(lookups, 0.5 * bin);
    lookups.atBinEnergy[bin] = {mu.coherent, mu.incoherent, mu.photoelectric, mu.total};
  }
}

}  // namespace scatrix
