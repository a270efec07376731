#pragma once

#include <optional>

#include "core/photon_state.h"
#include "views/view_clip.h"

namespace scatrix {

class DrawingSurface;

// A flight that ends inside the phantom, from (x, y, z) to (x2, y2, z2), in both views.
void DrawTrackLeg(DrawingSurface& plan, DrawingSurface& side, double x, double y, double z,
                  double x2, double y2, double z2, int colourIndex, int primaryFlag);

// Where an exit ray ends, in the scene frame (cm): on the plan view's border (cut at the depth
// of 30 cm) and on the side view's border. The ray starts at the photon's position.
struct ExitRayEnds {
  double planX = 0.0, planY = 0.0;
  double sideX = 0.0, sideZ = 0.0;
};
// The escaping flight from the photon's position, extended to each view's border;
// (x2, y2, z2) is the first point outside and only fixes the slopes. No ray when a component of
// the direction is exactly 0 (the slopes would divide by zero).
std::optional<ExitRayEnds> ComputeExitRay(const PhotonState& photon, double x2, double y2,
                                          double z2);
// The exit ray in one of the two views, from the photon's position to that view's end.
void DrawExitRay(DrawingSurface& surface, View view, const PhotonState& photon,
                 const ExitRayEnds& ends);

}  // namespace scatrix
