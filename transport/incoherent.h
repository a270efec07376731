#pragma once

#include "core/photon_state.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "transport/lookups.h"

namespace scatrix {

// Compton scattering: Kahn's technique thinned by the incoherent scattering function.
// Each pass of its rejection loop uses one of `attemptsLeft`; with none left it gives up.
ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                               double energy, long long& attemptsLeft);
// The same without a bound on the attempts.
ScatterResult SampleIncoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                               double energy);

}  // namespace scatrix
