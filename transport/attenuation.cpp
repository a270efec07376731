#include "transport/attenuation.h"

namespace scatrix {

AttenuationCoefficients LookupAttenuation(const PhysicsData&, double) { return {}; }

}  // namespace scatrix
