#include "transport/lookups.h"

#include "transport/attenuation.h"

namespace scatrix {

void PrepareLookups(PhysicsData& data) {
  DerivedLookups& lookups = data.lookups;
  lookups = DerivedLookups{};
  PrepareAttenuationLookups(data);

  // The incoherent sampler scans the grid from point 2 for the first point above q; every
  // point at or below the bucket's lowest q, b / 128 (exact), lies at or below any q in it.
  const auto& grid = data.MomentumTransferGrid;
  for (int b = 0; b < static_cast<int>(lookups.gridScanStart.size()); ++b) {
    const double lowest = static_cast<double>(b) / DerivedLookups::kGridBucketsPerUnit;
    int i = 2;
    while (i < kGridPoints && lowest >= grid[i]) ++i;
    lookups.gridScanStart[b] = static_cast<std::uint8_t>(i);
  }

  // The coherent sampler's R is CoherentCumulativeMax * draw: its point depends on the draw
  // alone.
  const auto& cum = data.CoherentCumulative;
  for (int k = 0; k < Rng::RngModulus; ++k) {
    const double R = data.CoherentCumulativeMax * Rng::DrawOf(k);
    int i = 2;
    while (i < kGridPoints && R >= cum[i]) ++i;
    lookups.coherentPointOfDraw[k] = static_cast<std::uint8_t>(i);
  }
  lookups.ready = true;
}

}  // namespace scatrix
