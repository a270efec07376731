#include "transport/lookups.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/transport/table_reference.h"
#include "tests/transport/transport_fixture.h"
#include "transport/coherent.h"
#include "transport/incoherent.h"

namespace scatrix {
namespace {

// The delivered tables; edge tables in which grid points and cumulative values repeat, or the
// cumulative values fall; tables not read yet (all 0).
std::vector<PhysicsData> Tables() {
  PhysicsData delivered;
  Rng rng;
  EXPECT_TRUE(testing::LoadRealData(delivered, rng));
  PhysicsData repeats = testing::FlatData();
  for (int j = 2; j <= 10; ++j) {
    repeats.MomentumTransferGrid[j] = 0.5;
    repeats.CoherentCumulative[j] = 0.25;
  }
  PhysicsData falling = testing::FlatData();
  falling.CoherentCumulative[20] = 0.1;
  return {delivered, testing::FlatData(), repeats, falling, PhysicsData{}};
}

// For every draw, the coherent sampler's point is the one the scan from point 2 finds.
TEST(Lookups, TheCoherentPointOfEveryDrawIsTheScannedOne) {
  for (const PhysicsData& data : Tables()) {
    const Lookups lookups(data);
    const auto& cum = data.CoherentCumulative;
    for (int k = 0; k < Rng::RngModulus; ++k) {
      const double R = data.CoherentCumulativeMax * Rng::DrawOf(k);
      int i = 2;
      while (i < kGridPoints && R >= cum[i]) ++i;
      ASSERT_EQ(lookups.coherentPointOfDraw[k], i) << "draw " << k;
    }
  }
}

// For every q of a bucket, the incoherent sampler's scan from the bucket's start finds the
// point the scan from point 2 finds: every point it skips lies at or below the bucket's lowest q.
TEST(Lookups, TheGridScanStartsNoFurtherThanAnyQOfItsBucket) {
  for (const PhysicsData& data : Tables()) {
    const Lookups lookups(data);
    const auto& grid = data.MomentumTransferGrid;
    for (int b = 0; b < static_cast<int>(lookups.gridScanStart.size()); ++b) {
      const int start = lookups.gridScanStart[b];
      ASSERT_GE(start, 2) << "bucket " << b;
      ASSERT_LE(start, kGridPoints) << "bucket " << b;
      for (int j = 2; j < start; ++j) {
        ASSERT_LE(grid[j], static_cast<double>(b) / Lookups::kGridBucketsPerUnit)
            << "bucket " << b << ", point " << j;
      }
    }
  }
}

// With the prepared lookups, the samplers take the same draws and give the same bits as the
// samplers computed from the tables alone, over the energies a photon can have.
TEST(Lookups, TheSamplersGiveTheSameBitsAndDrawsAsFromTheTablesAlone) {
  for (const PhysicsData& data : Tables()) {
    const Lookups lookups(data);
    Rng energies;
    energies.Fill();
    Rng a, b;
    a.Fill();
    a.WarmUp("00:00:00", "00:00:00");
    b = a;
    for (int n = 0; n < 20000; ++n) {
      const double energy = n % 2 == 0 ? 0.5 * (10 + n % 281) : 5 + 145 * energies.NextRandom();
      const bool coherent = n % 3 == 0;
      const ScatterResult x = coherent ? testing::ReferenceSampleCoherent(a, data, energy)
                                       : testing::ReferenceSampleIncoherent(a, data, energy);
      const ScatterResult y = coherent ? SampleCoherent(b, data, lookups, energy)
                                       : SampleIncoherent(b, data, lookups, energy);
      ASSERT_EQ(x.cosScatter, y.cosScatter) << energy;
      ASSERT_EQ(x.sinScatter, y.sinScatter) << energy;
      ASSERT_EQ(x.newEnergy, y.newEnergy) << energy;
      ASSERT_EQ(a.RngState, b.RngState) << energy;
      ASSERT_EQ(a.RandomDraws, b.RandomDraws) << energy;
    }
  }
}

}  // namespace
}  // namespace scatrix
