#pragma once

#include "physics/rng.h"
#include "core/photon_state.h"

namespace scatrix {

class Simulation;

// Follows one photon from its entry point until it is absorbed or leaves the phantom.
void FollowPhoton(Simulation& sim, PhotonState& photon);
// Turns the direction by the scattering angle about a uniformly drawn azimuth.
void RotateDirection(Rng& rng, PhotonState& photon, double cosScatter, double sinScatter);

}  // namespace scatrix
