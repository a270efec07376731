#include "source/source_photon.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/scan.h"
#include "core/simulation.h"
#include "source/spectrum_chart.h"

namespace scatrix {

void SampleSourcePhoton(Simulation& sim, PhotonState& photon) {
  Rng& rng = sim.rng;
  const auto& cdf = sim.state.SpectrumCdf;

  // Energy: the lowest bin whose cumulative value reaches the draw; below 5 keV, draw again.
  // A spectrum built by BuildTubeSpectrum (no bin below 0) rises over bins 1..SpectrumBins, and
  // its last bin there reaches every draw, so the bin is found by bisection within them; any
  // other is searched bin by bin.
  const int bins = sim.state.SpectrumBins;
  const bool built = bins >= 1 && bins <= kEnergyBins && cdf[bins] >= Rng::kLargestDraw;
  int j;
  do {
    const double u = rng.NextRandom();
    rng.RandomDraws[1] = u;
    if (built) {
      j = ScanBySteps(1, bins + 1, [&](int bin) { return u > cdf[bin]; });
    } else {
      j = 1;
      while (j < kEnergyBins && u > cdf[j]) ++j;
    }
  } while (0.5 * j < 5);
  photon.energy = 0.5 * j;

  // Text12 as "###.0": the energy is a whole number of half keV, so tenths are 5 j.
  char text[8];
  const int tenths = 5 * j;
  char* end = std::to_chars(text, text + sizeof text - 2, tenths / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + tenths % 10);
  sim.form.SetText(Field::Text12, std::string_view(text, static_cast<std::size_t>(end - text)));
  sim.Pump();
  RecordIncidentEnergy(sim, j);

  // Entry point uniform over the 25 x 25 cm field; direction along the ray from the focus
  // 80 cm above the entrance surface.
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
