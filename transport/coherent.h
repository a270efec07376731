#pragma once

#include "physics/physics_data.h"
#include "physics/rng.h"
#include "core/photon_state.h"

namespace scatrix {

// Rayleigh scattering: q from the cumulative form-factor table, thinned by the Thomson factor.
// Each pass of its rejection loop uses one of `attemptsLeft`; with none left it gives up.
ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, double energy,
                             long long& attemptsLeft);
// The same without a bound on the attempts.
ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, double energy);

}  // namespace scatrix
