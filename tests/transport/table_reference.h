/*
 * Interpolates attenuation coefficients in log-log space and samples coherent and incoherent
 * scattering by rejection, looping until a try passes. The functions keep no state of their own:
 * the tables are read-only and the caller's Rng is the one thing changed. Its RandomDraws slots
 * hold working values, so both the number of draws and what is left in the slots can be seen after
 * a call.
 */
#pragma once

// The attenuation lookup and the scattering samplers computed from the tables alone, step by
// step as the model states them: rows and grid points found by scanning from row or point 2,
// logarithms taken of the two bracketing rows at every lookup. The reference the prepared
// lookups are held to: the same bits and the same draws.

#include <array>
#include <cmath>

#include "core/photon_state.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "transport/attenuation.h"

namespace scatrix::testing {

inline AttenuationCoefficients ReferenceLookupAttenuation(const PhysicsData& data, double energy) {
  const auto& T = data.PhantomCoefficients;
  // The cap at kPhantomRows keeps rows i - 1 and i valid, so an energy outside the table is
  // extrapolated from the first or last pair. An energy equal to that of an inner row moves on and
  // gives t = 0.
  int i = 2;
  while (i < kPhantomRows && energy >= T[i][4]) ++i;
  const auto ln = [&](int row, int column) { return std::log(T[row][column]); };
  const double lnE0 = ln(i - 1, 4);
  const double t = (std::log(energy) - lnE0) / (ln(i, 4) - lnE0);
  double mu[4];
  for (int c = 1; c <= 3; ++c) {
    const double ln0 = ln(i - 1, c);
    mu[c] = std::exp(ln0 + t * (ln(i, c) - ln0));
  }
  return {mu[1], mu[2], mu[3], (mu[1] + mu[2]) + mu[3]};
}

inline ScatterResult ReferenceSampleCoherent(Rng& rng, const PhysicsData& data, double energy) {
  const auto& grid = data.MomentumTransferGrid;
  const auto& cum = data.CoherentCumulative;
  for (;;) {
    const double R = data.CoherentCumulativeMax * rng.NextRandom();
    rng.RandomDraws[1] = R;
    int i = 2;
    while (i < kGridPoints && R >= cum[i]) ++i;
    // Equal neighbours would divide by zero. With cum[1] = cum[2] = 0.5 and R = 0.006, i stays 2
    // and q is grid[1].
    const double dC = cum[i] - cum[i - 1];
    const double q = dC == 0 ? grid[i - 1]
                             : grid[i - 1] + (grid[i] - grid[i - 1]) * (R - cum[i - 1]) / dC;
    const double s = 12.4 * q / energy;
    // s is the sine of half the scattering angle, so no angle exists above 1.
    if (s > 1) continue;
    double cT = 1 - 2 * (s * s);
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

inline ScatterResult ReferenceSampleIncoherent(Rng& rng, const PhysicsData& data, double energy) {
  const auto& grid = data.MomentumTransferGrid;
  const auto& sfn = data.IncoherentScatterFn;
  const double lam = 511 / energy;
  const double tau = (lam + 2) / (9 * lam + 2);
  for (;;) {
    auto& draws = rng.RandomDraws;
    draws[1] = rng.NextRandom();
    draws[2] = rng.NextRandom();
    draws[3] = rng.NextRandom();
    const double r1 = draws[1], r2 = draws[2], r3 = draws[3];
    double eta;
    // In both branches r2 from 0 to 1 takes eta, the ratio of old to new energy, from 1 to 1 + 2 /
    // lam.
    if (r1 > tau) {
      eta = (lam + 2) / (lam + 2 * (1 - r2));
      const double c = 1 + lam - lam * eta;
      if (r3 >= 0.5 * (c * c + 1 / eta)) continue;
    } else {
      eta = 1 + r2 * (2 / lam);
      if (r3 >= 4 * (1 / eta - 1 / (eta * eta))) continue;
    }
    double cT = 1 - (eta - 1) * lam;
    double T;
    if (cT == 0) {
      T = 0.5 * Pi;
    } else {
      if (cT > 1) cT = 1;
      const double sT = std::sqrt(1 - cT * cT);
      T = std::atan(sT / cT);
      // atan is negative for a negative cosine; adding Pi gives the backward angle.
      if (T < 0) T = T + Pi;
    }
    const double q = energy * std::sin(0.5 * T) / 12.4;
    if (q < 10) {
      int i = 2;
      while (i < kGridPoints && q >= grid[i]) ++i;
      const double S =
          sfn[i - 1] + (q - grid[i - 1]) * (sfn[i] - sfn[i - 1]) / (grid[i] - grid[i - 1]);
      // The fourth draw replaces r1 in slot 1; for q >= 10 it is not taken and slot 1 keeps r1.
      draws[1] = rng.NextRandom();
      if (draws[1] > S / data.IncoherentScatterFnMax) continue;
    }
    const double cosT = std::cos(T);
    ScatterResult result;
    result.cosScatter = cosT;
    result.sinScatter = std::sin(T);
    result.newEnergy = energy / (1 + (1 - cosT) * (energy / 511));
    return result;
  }
}

}  // namespace scatrix::testing
