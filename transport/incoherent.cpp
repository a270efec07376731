#include "transport/incoherent.h"

namespace scatrix {

ScatterResult SampleIncoherent(Rng&, const PhysicsData&, double energy) {
  return {1.0, 0.0, energy};
}

}  // namespace scatrix
