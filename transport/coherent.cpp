#include "transport/coherent.h"

#include <cmath>
#include <limits>

namespace scatrix {

ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                             double energy, long long& attemptsLeft) {
  const auto& grid = data.MomentumTransferGrid;
  const auto& cum = data.CoherentCumulative;
  for (;;) {
    if (attemptsLeft <= 0) {
      ScatterResult result;
      result.gaveUp = true;
      return result;
    }
    --attemptsLeft;
    // q by inversion of the cumulative squared form factor, independent of the energy.
    const int k = rng.NextIndex();
    const double R = data.CoherentCumulativeMax * Rng::DrawOf(k);
    rng.RandomDraws[1] = R;
    // The first point whose cumulative value is above R, found for this draw beforehand.
    const int i = lookups.coherentPointOfDraw[k];
    const double dC = cum[i] - cum[i - 1];
    // Equal cumulative values bracket R only below a first point that carries all the weight
    // up to the second: that weight sits at the first grid point.
    const double q = dC == 0 ? grid[i - 1]
                             : grid[i - 1] + (grid[i] - grid[i - 1]) * (R - cum[i - 1]) / dC;

    // Sine of half the scattering angle; beyond 1 the momentum transfer is out of reach.
    const double s = 12.4 * q / energy;
    if (s > 1) continue;
    double cT = 1 - 2 * (s * s);

    // Thomson factor (1 + cos^2 T) / 2.
    rng.RandomDraws[1] = rng.NextRandom();
    if (2 * rng.RandomDraws[1] > 1 + cT * cT) continue;

    if (cT > 1) cT = 1;
    ScatterResult result;
    result.cosScatter = cT;
    result.sinScatter = std::sqrt(1 - cT * cT);
    result.newEnergy = energy;
    return result;
  }
}

ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                             double energy) {
  long long unbounded = std::numeric_limits<long long>::max();
  return SampleCoherent(rng, data, lookups, energy, unbounded);
}

}  // namespace scatrix
