#pragma once

#include "physics/physics_data.h"

namespace scatrix {

struct AttenuationCoefficients {
  double coherent = 0.0;
  double incoherent = 0.0;
  double photoelectric = 0.0;
  double total = 0.0;
};

// The phantom's coefficients (per cm) at `energy` keV, log-log interpolated.
AttenuationCoefficients LookupAttenuation(const PhysicsData& data, double energy);

// Fills the attenuation part of data.lookups from the phantom table of an accepted file
// (data.PhantomRows rows), so that LookupAttenuation takes no logarithm of a table entry and
// repeats no source energy's lookup (part of PrepareLookups).
void PrepareAttenuationLookups(PhysicsData& data);

}  // namespace scatrix
