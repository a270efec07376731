#pragma once

#include "transport/photon_state.h"

namespace scatrix {

class Simulation;

// A flight that ends inside the phantom, from (x, y, z) to (x2, y2, z2), in both views.
void DrawTrackLeg(Simulation& sim, double x, double y, double z, double x2, double y2, double z2,
                  int colourIndex, int primaryFlag);
// The escaping flight from the photon's position, extended to the views' borders;
// (x2, y2, z2) is the first point outside and only fixes the slopes.
void DrawExitRay(Simulation& sim, const PhotonState& photon, double x2, double y2, double z2);

}  // namespace scatrix
