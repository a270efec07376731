#pragma once

#include <array>
#include <optional>

#include "core/messages.h"
#include "physics/physics_data.h"

namespace scatrix {

class Simulation;

// Start's spectrum build from Text1..Text4 (may rewrite Text1 to "149.5"). The spectrum is
// built into a scratch copy and taken over only when a photon of at least 5 keV can be drawn
// from it; otherwise the shared spectrum stays as it was and the reason is returned.
std::optional<Message> BuildTubeSpectrum(Simulation& sim);

// What one evaluation of the tube model produced besides the two arrays.
struct TubeSpectrumBuild {
  int n = 1;        // last bin written (1 when no bin was built)
  double f = 0.0;   // K-line total in percent of the bremsstrahlung total
  double S2 = 0.0;  // filtered sum over bins 2..n, before normalisation
};

// The tube model for a voltage V (kV, already capped) and filters in cm: bremsstrahlung from
// a tungsten target at 12 degrees, the K lines above 70 kV, filtration, normalisation and the
// cumulative sum. Writes bins 2..n of both arrays and nothing else; when S2 is not a positive
// finite number the bins hold the unnormalised filtered values.
TubeSpectrumBuild ComputeTubeSpectrum(const PhysicsData& data, double V, double tInh,
                                      double tAl, double tCu, std::array<double, kEnergyBins + 1>& spectrum,
                                      std::array<double, kEnergyBins + 1>& cdf);

}  // namespace scatrix
