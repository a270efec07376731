#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "physics/physics_data.h"
#include "physics/rng.h"

namespace scatrix::testing {

// The generator's draw k / 16384.1, computed exactly as the generator does.
inline double Draw(int k) { return k / Rng::RngDivisor; }

// Sets the generator so that its next draws are exactly the given state values (at most 24):
// the first 24 steps add the still-zero entries 24..1 to entries 55..32.
inline void ForceDraws(Rng& rng, std::initializer_list<int> values) {
  rng.RngState.fill(0);
  int slot = 55;
  for (int k : values) rng.RngState[slot--] = k;
  rng.RngIndexA = 24;
  rng.RngIndexB = 55;
}

// How many steps the generator took from `before` to `after` (-1 when not found within 200).
inline int DrawsTaken(Rng before, const Rng& after) {
  for (int n = 0; n <= 200; ++n) {
    if (before.RngState == after.RngState && before.RngIndexA == after.RngIndexA &&
        before.RngIndexB == after.RngIndexB)
      return n;
    before.NextRandom();
  }
  return -1;
}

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
    LoadPhysicsData(data, rng, [] { return std::string("00:00:00"); },
                    SCATRIX_SOURCE_DIR "/data/material.dat");
  } catch (const DataFileError& error) {
    return ::testing::AssertionFailure() << error.what();
  }
  if (data.PhantomCoefficients[1][4] > 0 && data.CoherentCumulativeMax > 0 &&
      data.IncoherentScatterFnMax > 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "material.dat loaded with an empty table";
}

}  // namespace scatrix::testing
