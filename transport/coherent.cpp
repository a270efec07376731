#include "transport/coherent.h"

namespace scatrix {

ScatterResult SampleCoherent(Rng&, const PhysicsData&, double energy) { return {1.0, 0.0, energy}; }

}  // namespace scatrix
