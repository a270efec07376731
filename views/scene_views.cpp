#include "views/scene_views.h"

#include "core/palette.h"
#include "core/ports.h"
#include "views/view_clip.h"

namespace scatrix {

namespace {

constexpr int kPhantomColour = colour::kLightCyan;
constexpr int kBeamColour = colour::kLightRed;
constexpr int kScaleColour = colour::kWhite;

// Field square in the plan view and the two beam edges from the focus (0, -80 cm) to the field's
// edges on the entrance surface in the side view, in each view's current line width.
void DrawFieldSquare(DrawingSurface& plan) {
  plan.Box(-1250.0f, -1250.0f, 1250.0f, 1250.0f, kBeamColour);
}
void DrawBeamEdges(DrawingSurface& side) {
  side.Line(0.0f, -8000.0f, 1250.0f, 0.0f, kBeamColour);
  side.Line(0.0f, -8000.0f, -1250.0f, 0.0f, kBeamColour);
}

void DrawPhantom(DrawingSurface& surface, View view, double x1, double y1, double x2, double y2,
                 bool filled) {
  DrawViewBox(surface, view, x1, y1, x2, y2, kPhantomColour, filled);
}

}  // namespace

// Both views of the set-up, 2-pixel outlines and scales with 1-pixel labels.
void DrawSceneSetup(DrawingSurface& plan, DrawingSurface& side, double thickness, bool filled) {
  plan.SetLineWidth(2);
  DrawPhantom(plan, View::Plan, -1500.0, -1500.0, 1500.0, 1500.0, filled);
  DrawFieldSquare(plan);
  plan.Line(-2000.0f, 2450.0f, 2000.0f, 2450.0f, kScaleColour);
  for (int t = -2000; t <= 2000; t += 500) {
    plan.Line(static_cast<float>(t), 2450.0f, static_cast<float>(t), 2350.0f, kScaleColour);
  }
  plan.SetLineWidth(1);
  plan.Text(-2150.0f, 2100.0f, "-20");
  plan.Text(-1150.0f, 2100.0f, "-10");
  plan.Text(-50.0f, 2100.0f, "0");
  plan.Text(900.0f, 2100.0f, "10");
  plan.Text(1900.0f, 2100.0f, "20cm");

  // The slab reaches from the entrance surface down to the exit surface at any thickness; a
  // slab far past the view's bottom edge is cut to the view's clip box, the rest by the surface.
  side.SetLineWidth(2);
  const double exitSurface = 100.0 * thickness;
  DrawPhantom(side, View::Side, -1500.0, 0.0, 1500.0, exitSurface, filled);
  DrawBeamEdges(side);
  side.Line(-2450.0f, -1500.0f, -2450.0f, 2500.0f, kScaleColour);
  for (int t = -1500; t <= 2500; t += 500) {
    side.Line(-2450.0f, static_cast<float>(t), -2350.0f, static_cast<float>(t), kScaleColour);
  }
  side.SetLineWidth(1);
  side.Text(-2300.0f, -1100.0f, "-10");
  side.Text(-2300.0f, -100.0f, "0");
  side.Text(-2300.0f, 900.0f, "10");
  side.Text(-2300.0f, 1900.0f, "20cm");
}

void RedrawBeamOutline(DrawingSurface& plan, DrawingSurface& side) {
  DrawFieldSquare(plan);
  DrawBeamEdges(side);
}

// Outlines only, so the tracks drawn over a filled phantom stay visible under them.
void RedrawSceneOverlays(DrawingSurface& plan, DrawingSurface& side, double thickness) {
  DrawSceneSetup(plan, side, thickness, false);
}

}  // namespace scatrix
