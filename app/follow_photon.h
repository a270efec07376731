#pragma once

#include "core/photon_state.h"
#include "transport/photon_history.h"

namespace scatrix {

class Simulation;

// Follows one photon through the phantom as the window shows it: each leg drawn in both views,
// each interaction counted in its field, the exit ray drawn and a transmitted primary counted.
HistoryEnd FollowPhoton(Simulation& sim, PhotonState& photon);

}  // namespace scatrix
