#pragma once

#include <array>
#include <cstdint>

namespace scatrix {

// The state every procedure of a run meets through. Arrays are 1-based like the energy bins
// they hold: index i is the photon energy 0.5 * i keV, slot 0 unused by the model.
struct RunState {
  int SlowMode = 0;
  int FillPhantom = 0;
  double PhantomThickness = 0.0;
  std::int64_t TotalPhotons = 0;
  std::int64_t PhotoCount = 0;
  std::int64_t CoherentCount = 0;
  std::int64_t IncoherentCount = 0;
  std::int64_t TransmittedCount = 0;
  std::array<double, 301> Spectrum{};
  std::array<double, 301> SpectrumCdf{};
  std::array<std::int64_t, 301> EnergyHistogram{};
  // Highest bin written by the last accepted spectrum build (0 before any).
  int SpectrumBins = 0;
};

}  // namespace scatrix
