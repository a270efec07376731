#pragma once

#include <optional>

#include "core/messages.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "tests/support/generator.h"
#include "tube/tube_spectrum.h"

namespace scatrix::testing {

// Attenuation tables with the shape of the real ones (steep at low energy), written so that
// every entry is a correctly rounded quotient: tube_spectrum_reference.py builds the same
// numbers bit for bit.
inline void SyntheticTables(PhysicsData& data) {
  for (int i = 1; i <= 300; ++i) {
    const double i2 = static_cast<double>(i * i);
    const double i3 = static_cast<double>(i * i * i);
    data.TargetMu[i] = 4.0e6 / i2 + 80.0;
    const double al = 5.6e5 / i3 + 0.5;
    data.AluminiumMu[i] = al < 3000.0 ? al : 3000.0;
    data.CopperMu[i] = 2.2e7 / i3 + 1.0;
  }
}

// Synthetic tables, a spectrum not built yet and a generator.
struct TubeFixture {
  PhysicsData data;
  BinValues Spectrum{};
  BinValues SpectrumCdf{};
  int SpectrumBins = 0;
  Rng rng;

  TubeFixture() { SyntheticTables(data); }
  // The build for a voltage in kV and filters in mm, as the fields give them; the defaults are
  // the window's.
  std::optional<Message> Build(double kV, double inherent = 2.5, double aluminium = 1,
                               double copper = 0) {
    return BuildTubeSpectrum(data, kV, 0.1 * inherent, 0.1 * aluminium, 0.1 * copper, Spectrum,
                             SpectrumCdf, SpectrumBins);
  }
};

}  // namespace scatrix::testing
