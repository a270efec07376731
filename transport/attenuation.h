#pragma once

#include "physics/physics_data.h"
#include "transport/lookups.h"

namespace scatrix {

struct AttenuationCoefficients {
  double coherent = 0.0;
  double incoherent = 0.0;
  double photoelectric = 0.0;
  double total = 0.0;
};

// The phantom's coefficients (per cm) at `energy` keV, log-log interpolated.
AttenuationCoefficients LookupAttenuation(const Lookups& lookups, double energy);

// The attenuation part of the lookups, from the phantom table of an accepted file: the rows'
// energies and logarithms, then the coefficients at every bin energy.
void PrepareAttenuationLookups(const PhysicsData& data, Lookups& lookups);

}  // namespace scatrix
