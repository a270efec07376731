#pragma once

#include <array>

#include "core/photon_state.h"
#include "physics/physics_data.h"
#include "physics/rng.h"

namespace scatrix {

// The energy of a source photon: the bin j (energy 0.5 j keV, at least 5 keV) of the lowest
// cumulative value that reaches a draw, drawn again below 5 keV. `SpectrumBins` is the last bin
// the spectrum build wrote.
int SampleSourceEnergy(Rng& rng, const std::array<double, kEnergyBins + 1>& SpectrumCdf,
                       int SpectrumBins);
// The photon's entry point, uniform over the field on the entrance surface, and its direction
// along the ray from the focus through it; its energy, colour and flag are left as they are.
void SampleEntryAndDirection(Rng& rng, PhotonState& photon);

}  // namespace scatrix
