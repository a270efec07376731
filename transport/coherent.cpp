#include "transport/coherent.h"

#include <cmath>

#include "core/scan.h"

namespace scatrix {

ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, double energy) {
  const auto& grid = data.MomentumTransferGrid;
  const auto& cum = data.CoherentCumulative;
  for (;;) {
    // q by inversion of the cumulative squared form factor, independent of the energy.
    const double R = data.CoherentCumulativeMax * rng.NextRandom();
    rng.RandomDraws[1] = R;
    // The first point whose cumulative value is above R, from point 2 on (the values never
    // fall). R stays below the last value, so the search ends by point 45.
    const int i = ScanBySteps(2, kGridPoints, [&](int k) { return R >= cum[k]; });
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

}  // namespace scatrix
