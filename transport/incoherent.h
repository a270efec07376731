#pragma once

#include "physics/physics_data.h"
#include "physics/rng.h"
#include "core/photon_state.h"

namespace scatrix {

// Compton scattering: Kahn's technique thinned by the incoherent scattering function.
ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, double energy);

}  // namespace scatrix
