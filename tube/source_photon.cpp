#include "tube/source_photon.h"

#include <cmath>

#include "core/partition_point.h"

namespace scatrix {

int SampleSourceEnergy(Rng& rng, const std::array<double, kEnergyBins + 1>& SpectrumCdf,
                       int SpectrumBins) {
  const auto& cdf = SpectrumCdf;
  // A spectrum built by BuildTubeSpectrum (no bin below 0) rises over bins 1..SpectrumBins, and
  // its last bin there reaches every draw, so the bin is found by bisection within them; any
  // other is searched bin by bin.
  const int bins = SpectrumBins;
  const bool built = bins >= 1 && bins <= kEnergyBins && cdf[bins] >= Rng::kLargestDraw;
  int j;
  do {
    const double u = rng.NextRandom();
    rng.RandomDraws[1] = u;
    if (built) {
      j = PartitionPoint(1, bins + 1, [&](int bin) { return u > cdf[bin]; });
    } else {
      j = 1;
      while (j < kEnergyBins && u > cdf[j]) ++j;
    }
  } while (0.5 * j < 5);
  return j;
}

void SampleEntryAndDirection(Rng& rng, PhotonState& photon) {
  // Uniform over the 25 x 25 cm field; the focus is 80 cm above the entrance surface.
  const double u1 = rng.NextRandom();
  rng.RandomDraws[1] = u1;
  const double u2 = rng.NextRandom();
  rng.RandomDraws[2] = u2;
  photon.x = 25 * (0.5 - u1);
  photon.y = 25 * (0.5 - u2);
  photon.z = 0;
  const double rho2 = photon.x * photon.x + photon.y * photon.y;
  const double L = std::sqrt(6400 + rho2);
  const double rho = std::sqrt(rho2);
  photon.cosTheta = 80 / L;
  photon.sinTheta = rho / L;
  photon.cosPhi = photon.x / rho;
  photon.sinPhi = photon.y / rho;
}

}  // namespace scatrix
