#pragma once

#include "physics/physics_data.h"
#include "physics/rng.h"
#include "core/photon_state.h"

namespace scatrix {

// Rayleigh scattering: q from the cumulative form-factor table, thinned by the Thomson factor.
ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, double energy);

}  // namespace scatrix
