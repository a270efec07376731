#include "transport/lookups.h"

#include <gtest/gtest.h>

#include "tests/transport/transport_fixture.h"
#include "transport/coherent.h"
#include "transport/incoherent.h"

namespace scatrix {
namespace {

// With the prepared lookups, the samplers take the same draws and give the same bits as with
// the tables alone, over the energies a photon can have.
TEST(PrepareLookups, TheSamplersGiveTheSameBitsAndDraws) {
  PhysicsData plain;
  Rng start;
  ASSERT_TRUE(testing::LoadRealData(plain, start));
  PhysicsData prepared = plain;
  PrepareLookups(prepared);
  ASSERT_TRUE(prepared.lookups.ready);

  Rng energies;
  energies.Fill();
  Rng a = start, b = start;
  for (int n = 0; n < 20000; ++n) {
    const double energy = n % 2 == 0 ? 0.5 * (10 + n % 281) : 5 + 145 * energies.NextRandom();
    const bool coherent = n % 3 == 0;
    const ScatterResult x =
        coherent ? SampleCoherent(a, plain, energy) : SampleIncoherent(a, plain, energy);
    const ScatterResult y =
        coherent ? SampleCoherent(b, prepared, energy) : SampleIncoherent(b, prepared, energy);
    ASSERT_EQ(x.cosScatter, y.cosScatter) << energy;
    ASSERT_EQ(x.sinScatter, y.sinScatter) << energy;
    ASSERT_EQ(x.newEnergy, y.newEnergy) << energy;
    ASSERT_EQ(a.RngState, b.RngState) << energy;
    ASSERT_EQ(a.RandomDraws, b.RandomDraws) << energy;
  }
}

}  // namespace
}  // namespace scatrix
