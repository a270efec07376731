#pragma once

namespace scatrix {

class DrawingSurface;

// The whole irradiation set-up in the plan and side views, the phantom `thickness` cm deep and
// filled when `filled`; both views are left at line width 1, the width of the tracks.
void DrawSceneSetup(DrawingSurface& plan, DrawingSurface& side, double thickness, bool filled);
// The field square and the beam edges, at the start of every run, in the views' current width.
void RedrawBeamOutline(DrawingSurface& plan, DrawingSurface& side);
// The set-up once more after the run, outlines only, over the tracks.
void RedrawSceneOverlays(DrawingSurface& plan, DrawingSurface& side, double thickness);

}  // namespace scatrix
