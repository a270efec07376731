#pragma once

namespace scatrix {

// A box in some coordinates, left <= right and top <= bottom.
struct ClipBox {
  double left, top, right, bottom;
};

inline bool InsideBox(double x, double y, const ClipBox& box) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// ClipLine for a segment that has an end outside the box (or a NaN coordinate).
bool CutLineToBox(double& x1, double& y1, double& x2, double& y2, const ClipBox& box);

// Cuts the segment from (x1, y1) to (x2, y2) to the box, geometrically and in double, so that
// ends far outside (up to infinity) come back onto the box's edges with the segment's
// direction kept. False when nothing of it lies in the box or a coordinate is NaN; otherwise
// every end lies in the box, so it converts to float or int without overflow. An end inside
// the box is left exactly as it was. Both ends inside, as every leg of a photon in the slab is,
// is decided inline.
inline bool ClipLine(double& x1, double& y1, double& x2, double& y2, const ClipBox& box) {
  if (InsideBox(x1, y1, box) && InsideBox(x2, y2, box)) return true;
  return CutLineToBox(x1, y1, x2, y2, box);
}

}  // namespace scatrix
