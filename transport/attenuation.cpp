#include "transport/attenuation.h"

#include <cmath>

#include "core/scan.h"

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

// The lookup as the table states it: first row above the energy, searched from row 2 (an
// energy equal to a row's moves past it), logarithms taken of the two rows. The search stops
// at row 37, the last row of the table: an accepted material file always has a row above the
// highest source energy, so the stop only keeps a file without one from reading past the table.
AttenuationCoefficients LookupInTable(const PhysicsData& data, double energy) {
  const auto& T = data.PhantomCoefficients;
  int i = 2;
  while (i < kPhantomRows && energy >= T[i][4]) ++i;
  return Interpolate(std::log(energy), LogsOf(T[i - 1]), LogsOf(T[i]));
}

// The same from the derived tables: the rows of the file rise strictly, so below the last of
// them the row is found by bisection, and the rows' logarithms were taken once.
AttenuationCoefficients LookupDerived(const PhysicsData& data, double energy) {
  const auto& T = data.PhantomCoefficients;
  const int rows = data.PhantomRows;
  if (!(energy < T[rows][4])) return LookupInTable(data, energy);
  const int i = ScanBySteps(2, rows + 1, [&](int r) { return energy >= T[r][4]; });
  const auto& ln = data.lookups.phantomLn;
  return Interpolate(std::log(energy), ln[i - 1], ln[i]);
}

}  // namespace

AttenuationCoefficients LookupAttenuation(const PhysicsData& data, double energy) {
  const DerivedLookups& lookups = data.lookups;
  if (!lookups.ready) return LookupInTable(data, energy);
  // A source energy, or one kept by coherent scattering: 0.5 * bin exactly.
  const double twice = 2 * energy;
  if (twice >= 1 && twice <= kEnergyBins) {
    const int bin = static_cast<int>(twice);
    if (bin == twice) {
      const auto& mu = lookups.atBinEnergy[bin];
      return AttenuationCoefficients{mu[0], mu[1], mu[2], mu[3]};
    }
  }
  return LookupDerived(data, energy);
}

void PrepareAttenuationLookups(PhysicsData& data) {
  DerivedLookups& lookups = data.lookups;
  for (int r = 1; r <= data.PhantomRows; ++r) {
    lookups.phantomLn[r] = LogsOf(data.PhantomCoefficients[r]);
  }
  for (int bin = 1; bin <= kEnergyBins; ++bin) {
    const AttenuationCoefficients mu = LookupDerived(data, 0.5 * bin);
    lookups.atBinEnergy[bin] = {mu.coherent, mu.incoherent, mu.photoelectric, mu.total};
  }
}

}  // namespace scatrix
