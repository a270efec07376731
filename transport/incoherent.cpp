#include "transport/incoherent.h"

#include <cmath>
#include <limits>

namespace scatrix {

ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                               double energy, long long& attemptsLeft) {
  const auto& grid = data.MomentumTransferGrid;
  const auto& sfn = data.IncoherentScatterFn;
  // Incident wavelength in Compton units, and the probability split of Kahn's two branches.
  const double lam = 511 / energy;
  const double tau = (lam + 2) / (9 * lam + 2);
  for (;;) {
    if (attemptsLeft <= 0) {
      ScatterResult result;
      result.gaveUp = true;
      return result;
    }
    --attemptsLeft;
    auto& draws = rng.RandomDraws;
    draws[1] = rng.NextRandom();
    draws[2] = rng.NextRandom();
    draws[3] = rng.NextRandom();
    const double r1 = draws[1], r2 = draws[2], r3 = draws[3];

    // eta: scattered over incident wavelength, from the Klein-Nishina distribution.
    double eta;
    if (r1 > tau) {
      eta = (lam + 2) / (lam + 2 * (1 - r2));
      const double c = 1 + lam - lam * eta;
      if (r3 >= 0.5 * (c * c + 1 / eta)) continue;
    } else {
      eta = 1 + r2 * (2 / lam);
      if (r3 >= 4 * (1 / eta - 1 / (eta * eta))) continue;
    }

    // Compton relation: the wavelength shift is 1 - cos T in Compton units.
    double cT = 1 - (eta - 1) * lam;
    double T;
    if (cT == 0) {
      T = 0.5 * Pi;
    } else {
      if (cT > 1) cT = 1;
      const double sT = std::sqrt(1 - cT * cT);
      T = std::atan(sT / cT);
      if (T < 0) T = T + Pi;
    }

    // Binding: thin by the incoherent scattering function at q = sin(T/2) / wavelength.
    const double q = energy * std::sin(0.5 * T) / 12.4;
    if (q < 10) {
      // The first point above q, scanned from where the lookups say every point lies at or
      // below q. The grid of an accepted file reaches 10 by point 45; the stop there only keeps
      // a grid that does not from reading past the table.
      int i = 2;
      if (q >= 0) i = lookups.gridScanStart[static_cast<int>(q * Lookups::kGridBucketsPerUnit)];
      while (i < kGridPoints && q >= grid[i]) ++i;
      const double S =
          sfn[i - 1] + (q - grid[i - 1]) * (sfn[i] - sfn[i - 1]) / (grid[i] - grid[i - 1]);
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

ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                               double energy) {
  long long unbounded = std::numeric_limits<long long>::max();
  return SampleIncoherent(rng, data, lookups, energy, unbounded);
}

}  // namespace scatrix
