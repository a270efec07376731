#pragma once

#include "physics/physics_data.h"
#include "physics/rng.h"
#include "core/photon_state.h"

namespace scatrix {

// Compton scattering: Kahn's technique thinned by the incoherent scattering function.
// Each pass of its rejection loop uses one of `attemptsLeft`; with none left it gives up.
ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, double energy,
                               long long& attemptsLeft);
// The same without a bound on the attempts.
ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, double energy);

}  // namespace scatrix
