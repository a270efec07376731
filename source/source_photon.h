#pragma once

#include "core/photon_state.h"

namespace scatrix {

class Simulation;

// Energy from SpectrumCdf (at least 5 keV), entry point in the field, direction from the focus.
void SampleSourcePhoton(Simulation& sim, PhotonState& photon);

}  // namespace scatrix
