#include "transport/lookups.h"

#include "transport/attenuation.h"

namespace scatrix {

Lookups::Lookups(const PhysicsData& data) {
  PrepareAttenuationLookups(data, *this);

  // The incoherent sampler scans the grid from point 2 for the first point above q; every
  // point at or below the bucket's lowest q, b / 128 (exact), lies at or below any q in it.
  const auto& grid = data.MomentumTransferGrid;
  for (int b = 0; b < static_cast<int>(gridScanStart.size()); ++b) {
    const double lowest = static_cast<double>(b) / kGridBucketsPerUnit;
    int i = 2;
    while (i < kGridPoints && lowest >= grid[i]) ++i;
    gridScanStart[b] = static_cast<std::uint8_t>(i);
  }

  // The coherent sampler's R is CoherentCumulativeMax * draw: its point depends on the draw
  // alone. R stays below the last value of an accepted table, so the scan ends by point 45; the
  // stop there only guards a table whose last value is not its largest. R rises with the draw,
  // so where the values the scan reads never fall, each draw's point lies at or after the one
  // before and the scan goes on from there.
  const auto& cum = data.CoherentCumulative;
  bool rising = data.CoherentCumulativeMax >= 0;
  for (int j = 3; j < kGridPoints; ++j) rising = rising && cum[j] >= cum[j - 1];
  int i = 2;
  for (int k = 0; k < Rng::RngModulus; ++k) {
    const double R = data.CoherentCumulativeMax * Rng::DrawOf(k);
    if (!rising) i = 2;
    while (i < kGridPoints && R >= cum[i]) ++i;
    coherentPointOfDraw[k] = static_cast<std::uint8_t>(i);
  }
}

}  // namespace scatrix
