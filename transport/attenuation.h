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

}  // namespace scatrix
