#pragma once

#include "core/photon_state.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "transport/lookups.h"

namespace scatrix {

// Rayleigh scattering: q from the cumulative form-factor table, thinned by the Thomson factor.
// Each pass of its rejection loop uses one of `attemptsLeft`; with none left it gives up.
ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                             double energy, long long& attemptsLeft);
// The same without a bound on the attempts.
ScatterResult SampleCoherent(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                             double energy);

}  // namespace scatrix
