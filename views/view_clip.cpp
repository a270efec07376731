#include "views/view_clip.h"

#include <cmath>

#include "core/form_layout.h"
#include "core/ports.h"

namespace scatrix {

namespace {

float F(double v) { return static_cast<float>(v); }

// The clip boxes of the plan and side views, by View.
constexpr ClipBox kClipBoxes[] = {{}, ViewClipBox(View::Plan), ViewClipBox(View::Side)};

}  // namespace

void DrawViewLine(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
                  int colour) {
  const ClipBox& box = kClipBoxes[static_cast<int>(view)];
  // Both ends inside, as every leg in the slab is, goes straight on; NaN is never inside.
  if (!(InsideBox(x1, y1, box) && InsideBox(x2, y2, box)) &&
      !(std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) &&
      !CutLineToBox(x1, y1, x2, y2, box)) {
    return;
  }
  surface.Line(F(x1), F(y1), F(x2), F(y2), colour);
}

void DrawViewBox(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
                 int colour, bool filled) {
  // Clamping each edge intersects an axis-parallel box with the clip box; NaN stays NaN.
  const ClipBox& box = kClipBoxes[static_cast<int>(view)];
  const auto cut = [](double v, double lo, double hi) { return v < lo ? lo : hi < v ? hi : v; };
  x1 = cut(x1, box.left, box.right);
  x2 = cut(x2, box.left, box.right);
  y1 = cut(y1, box.top, box.bottom);
  y2 = cut(y2, box.top, box.bottom);
  if (filled) {
    surface.FilledBox(F(x1), F(y1), F(x2), F(y2), colour);
  } else {
    surface.Box(F(x1), F(y1), F(x2), F(y2), colour);
  }
}

}  // namespace scatrix
