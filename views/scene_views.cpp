#include "views/scene_views.h"

#include "app/simulation.h"

namespace scatrix {

void DrawSceneSetup(Simulation&) {}
void RedrawBeamOutline(Simulation& sim) { sim.Pump(); }
void RedrawSceneOverlays(Simulation&) {}

}  // namespace scatrix
