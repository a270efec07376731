#include "core/clip_line.h"

#include <algorithm>
#include <cmath>

namespace scatrix {

namespace {

// Beyond every box: infinities become this, so the clipping arithmetic stays finite.
constexpr double kFar = 1e300;

double Tame(double v) {
  if (v == HUGE_VAL) return kFar;
  if (v == -HUGE_VAL) return -kFar;
  return v;
}

// The point where the line through (x1, y1) and (x2, y2) meets edge `edge` (0 left, 1 right,
// 2 top, 3 bottom) of the box. The coordinate across the edge is the edge itself; the one along
// it is taken from the endpoint nearer the edge, so an endpoint at 1e300 does not wipe out the
// digits of the other.
void PointOnEdge(int edge, double x1, double y1, double x2, double y2, const ClipBox& box,
                 double& x, double& y) {
  if (edge < 2) {
    x = edge == 0 ? box.left : box.right;
    const bool first = std::fabs(x - x1) <= std::fabs(x - x2);
    y = (first ? y1 : y2) + (x - (first ? x1 : x2)) * ((y2 - y1) / (x2 - x1));
  } else {
    y = edge == 2 ? box.top : box.bottom;
    const bool first = std::fabs(y - y1) <= std::fabs(y - y2);
    x = (first ? x1 : x2) + (y - (first ? y1 : y2)) * ((x2 - x1) / (y2 - y1));
  }
}

}  // namespace

bool CutLineToBox(double& x1, double& y1, double& x2, double& y2, const ClipBox& box) {
  x1 = Tame(x1);
  y1 = Tame(y1);
  x2 = Tame(x2);
  y2 = Tame(y2);
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return false;
  // Both ends beyond the same edge: nothing to draw. Decided before any arithmetic, so two ends
  // far out, whose difference loses the smaller one's digits, cannot seem to cross the box.
  if ((x1 < box.left && x2 < box.left) || (x1 > box.right && x2 > box.right) ||
      (y1 < box.top && y2 < box.top) || (y1 > box.bottom && y2 > box.bottom)) {
    return false;
  }
  // Liang-Barsky: the parameter range [t0, t1] of the segment inside each pair of edges.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  int edge0 = -1;
  int edge1 = -1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      if (r > t0) {
        t0 = r;
        edge0 = i;
      }
    } else {
      if (r < t0) return false;
      if (r < t1) {
        t1 = r;
        edge1 = i;
      }
    }
  }
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (edge0 >= 0) PointOnEdge(edge0, x1, y1, x2, y2, box, ax, ay);
  if (edge1 >= 0) PointOnEdge(edge1, x1, y1, x2, y2, box, bx, by);
  // Whatever rounding did, the ends stay inside the box.
  x1 = std::clamp(ax, box.left, box.right);
  y1 = std::clamp(ay, box.top, box.bottom);
  x2 = std::clamp(bx, box.left, box.right);
  y2 = std::clamp(by, box.top, box.bottom);
  return true;
}

}  // namespace scatrix
