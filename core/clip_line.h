#pragma once

namespace scatrix {

// A box in some coordinates, left <= right and top <= bottom.
struct ClipBox {
  double left, top, right, bottom;
};

// Cuts the segment from (x1, y1) to (x2, y2) to the box, geometrically and in double, so that
// ends far outside (up to infinity) come back onto the box's edges with the segment's
// direction kept. False when nothing of it lies in the box or a coordinate is NaN; otherwise
// every end lies in the box, so it converts to float or int without overflow. An end inside
// the box is left exactly as it was.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, const ClipBox& box);

}  // namespace scatrix
