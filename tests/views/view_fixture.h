/*
 * Supplies the view tests with recording surfaces, builders for expected primitives and the
 * complete expected drawings of the set-up. A test creates a ViewFixture, passes its surfaces to
 * the drawing code and compares their primitives with these lists, printing DescribeAll on a
 * mismatch. It is a plain struct, so a loop over rows can create a new one each time and start
 * with nothing recorded.
 */
#pragma once

#include <string>
#include <vector>

#include "core/recording_surface.h"

namespace scatrix::testing {

// The plan and side views and the chart, each recording every primitive.
struct ViewFixture {
  RecordingSurface plan;
  RecordingSurface side;
  RecordingSurface chart;
};

inline Primitive LineP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::Line, x1, y1, x2, y2, colour, {}};
}
inline Primitive BoxP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::Box, x1, y1, x2, y2, colour, {}};
}
inline Primitive FilledBoxP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::FilledBox, x1, y1, x2, y2, colour, {}};
}
// The width travels in the first coordinate; colour -1 stands where a primitive has no colour, as
// in TextP.
inline Primitive WidthP(int pixels) {
  return {Primitive::Op::SetLineWidth, static_cast<float>(pixels), 0, 0, 0, -1, {}};
}
inline Primitive TextP(float x, float y, const char* text) {
  return {Primitive::Op::Text, x, y, 0, 0, -1, text};
}

inline std::string DescribeAll(const std::vector<Primitive>& primitives) {
  std::string out;
  for (const Primitive& p : primitives) out += Describe(p) + "\n";
  return out;
}

// The plan view of the set-up: phantom, field square, scale at 2 pixels, labels at 1 pixel.
inline std::vector<Primitive> PlanSetup(bool filled) {
  // The phantom precedes the field square because later primitives paint over earlier ones: a
  // filled box 30 cm wide would hide the 25 cm square inside it.
  const Primitive phantom = filled ? FilledBoxP(-1500, -1500, 1500, 1500, 11)
                                   : BoxP(-1500, -1500, 1500, 1500, 11);
  // The scale is a line from -20 to 20 cm with ticks 5 cm apart, while the labels stand at every
  // second tick, shifted left of it by 50 to 150 units.
  return {
      WidthP(2),
      phantom,
      BoxP(-1250, -1250, 1250, 1250, 12),
      LineP(-2000, 2450, 2000, 2450, 15),
      LineP(-2000, 2450, -2000, 2350, 15),
      LineP(-1500, 2450, -1500, 2350, 15),
      LineP(-1000, 2450, -1000, 2350, 15),
      LineP(-500, 2450, -500, 2350, 15),
      LineP(0, 2450, 0, 2350, 15),
      LineP(500, 2450, 500, 2350, 15),
      LineP(1000, 2450, 1000, 2350, 15),
      LineP(1500, 2450, 1500, 2350, 15),
      LineP(2000, 2450, 2000, 2350, 15),
      WidthP(1),
      TextP(-2150, 2100, "-20"),
      TextP(-1150, 2100, "-10"),
      TextP(-50, 2100, "0"),
      TextP(900, 2100, "10"),
      TextP(1900, 2100, "20cm"),
  };
}

// The side view of the set-up: slab down to `bottom`, beam edges, scale, labels.
inline std::vector<Primitive> SideSetup(bool filled, float bottom) {
  // Only this box depends on `bottom`. Its corners are not sorted, so a negative bottom is
  // compared as it stands, above the surface at 0.
  const Primitive slab = filled ? FilledBoxP(-1500, 0, 1500, bottom, 11)
                                : BoxP(-1500, 0, 1500, bottom, 11);
  // The upright scale runs from -15 to 25 cm at x = -2450, and each label's y is 100 units less
  // than its tick's: "10" belongs to 1000 and stands at 900. The width returns to 1 before the
  // text, as in the plan view.
  return {
      WidthP(2),
      slab,
      LineP(0, -8000, 1250, 0, 12),
      LineP(0, -8000, -1250, 0, 12),
      LineP(-2450, -1500, -2450, 2500, 15),
      LineP(-2450, -1500, -2350, -1500, 15),
      LineP(-2450, -1000, -2350, -1000, 15),
      LineP(-2450, -500, -2350, -500, 15),
      LineP(-2450, 0, -2350, 0, 15),
      LineP(-2450, 500, -2350, 500, 15),
      LineP(-2450, 1000, -2350, 1000, 15),
      LineP(-2450, 1500, -2350, 1500, 15),
      LineP(-2450, 2000, -2350, 2000, 15),
      LineP(-2450, 2500, -2350, 2500, 15),
      WidthP(1),
      TextP(-2300, -1100, "-10"),
      TextP(-2300, -100, "0"),
      TextP(-2300, 900, "10"),
      TextP(-2300, 1900, "20cm"),
  };
}

}  // namespace scatrix::testing
