#include "source/source_photon.h"

#include "app/simulation.h"

namespace scatrix {

void SampleSourcePhoton(Simulation&, PhotonState&) {}

}  // namespace scatrix
