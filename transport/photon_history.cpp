#include "transport/photon_history.h"

#include "app/simulation.h"

namespace scatrix {

void FollowPhoton(Simulation&, PhotonState&) {}
void RotateDirection(Rng&, double, PhotonState&, double, double) {}

}  // namespace scatrix
