#pragma once

namespace scatrix {

class Simulation;

// The whole irradiation set-up in both views (phantom filled when FillPhantom is 1).
void DrawSceneSetup(Simulation& sim);
// Field square and beam edges at the start of every run; ends with one pump.
void RedrawBeamOutline(Simulation& sim);
// The set-up once more after the run, outlines only, over the tracks.
void RedrawSceneOverlays(Simulation& sim);

}  // namespace scatrix
