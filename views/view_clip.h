#pragma once

#include "core/clip_line.h"
#include "core/form_layout.h"

namespace scatrix {

class DrawingSurface;

// The plan view (picture 1) and the side view (picture 2), whose user units are 1/100 cm.
enum class View { Plan = 1, Side = 2 };

// How far the views keep coordinates as they are: the view's user extent grown by 100 times its
// size on every side (50 m, far past any edge a line can be seen through). Every line and
// box inside reaches the surface exactly as computed; beyond, it is cut back to this box.
constexpr ClipBox ViewClipBox(View view) {
  constexpr double kReach = 100.0;
  const layout::Picture& p = layout::PictureAt(static_cast<int>(view));
  return {p.userLeft - kReach * p.userWidth, p.userTop - kReach * p.userHeight,
          p.userLeft + (kReach + 1) * p.userWidth, p.userTop + (kReach + 1) * p.userHeight};
}

// A line of a view in user units, cut to the view's clip box in double before it becomes float,
// so that no coordinate overflows single precision (a 1e37 cm slab, a ray to 1e300 cm). Nothing
// is drawn when the line misses the box; a NaN coordinate reaches the surface as it is.
void DrawViewLine(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
                  int colour);
// An axis-parallel box of a view, filled or outlined, intersected with the clip box likewise.
void DrawViewBox(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
                 int colour, bool filled);

}  // namespace scatrix
