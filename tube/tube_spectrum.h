#pragma once

#include <array>
#include <optional>

#include "core/messages.h"
#include "physics/physics_data.h"

namespace scatrix {

// Values per energy bin, 1-based like the bins: index i is the photon energy 0.5 * i keV.
using BinValues = std::array<double, kEnergyBins + 1>;

// The spectrum of the tube at the voltage V (kV, capped by the caller) through the
// inherent filtration tInh and the filters tAl and tCu (cm). It is built into a scratch copy of
// Spectrum and SpectrumCdf and taken over, with its last bin in SpectrumBins, only when a photon
// of at least 5 keV can be drawn from it; otherwise the three stay as they were and the reason
// is returned.
std::optional<Message> BuildTubeSpectrum(const PhysicsData& data, double V, double tInh, double tAl,
                                         double tCu, BinValues& Spectrum, BinValues& SpectrumCdf,
                                         int& SpectrumBins);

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
TubeSpectrumBuild ComputeTubeSpectrum(const PhysicsData& data, double V, double tInh, double tAl,
                                      double tCu, BinValues& spectrum, BinValues& cdf);

}  // namespace scatrix
