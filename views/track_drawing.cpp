#include "views/track_drawing.h"

#include "app/simulation.h"

namespace scatrix {

void DrawTrackLeg(Simulation&, double, double, double, double, double, double, int, int) {}
void DrawExitRay(Simulation&, const PhotonState&, double, double, double) {}

}  // namespace scatrix
