#pragma once

#include <gtest/gtest.h>

#include "physics/physics_data.h"
#include "physics/rng.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/generator.h"

namespace scatrix::testing {

// Phantom rows at 1, 10, 100 and 1000 keV, all coefficients 1 per cm: every lookup gives
// 1, 1, 1, total 3, so the interaction thresholds are exactly 1/3 and 2/3.
inline void SetFlatPhantom(PhysicsData& data) {
  data.PhantomCoefficients = {};
  const double energies[] = {1, 10, 100, 1000};
  for (int r = 1; r <= 4; ++r) data.PhantomCoefficients[r] = {0, 1, 1, 1, energies[r - 1]};
}

// Scattering tables on the grid q = 0.25 (j - 1): S(q) = 1 everywhere (every fourth draw
// accepts) and a cumulative table rising linearly to 1 (R is the draw itself).
inline void SetFlatScattering(PhysicsData& data) {
  for (int j = 1; j <= 45; ++j) {
    data.MomentumTransferGrid[j] = 0.25 * (j - 1);
    data.IncoherentScatterFn[j] = 1;
    data.CoherentCumulative[j] = (j - 1) / 44.0;
  }
  data.CoherentCumulative[45] = 1;
  data.IncoherentScatterFnMax = 1;
  data.CoherentCumulativeMax = 1;
}

inline PhysicsData FlatData() {
  PhysicsData data;
  SetFlatPhantom(data);
  SetFlatScattering(data);
  return data;
}

// The delivered material.dat, loaded as at start-up with the clock at a whole hour; a failure
// carries the reader's message.
inline ::testing::AssertionResult LoadRealData(PhysicsData& data, Rng& rng) {
  try {
    LoadPhysicsData(data, rng, kOnTheHour, MaterialFile());
  } catch (const DataFileError& error) {
    return ::testing::AssertionFailure() << error.what();
  }
  if (data.PhantomCoefficients[1][4] > 0 && data.CoherentCumulativeMax > 0 &&
      data.IncoherentScatterFnMax > 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "material.dat loaded with an empty table";
}

}  // namespace scatrix::testing
