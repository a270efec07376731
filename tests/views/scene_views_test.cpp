/*
 * Runs the scene drawing functions on recording surfaces and compares what they record, in order,
 * with the lists built by PlanSetup and SideSetup. Coordinates are view units, 100 to the
 * centimetre, so a slab 20 cm thick must end at 2000. Whole lists are compared, so an extra,
 * missing or reordered primitive fails as surely as a wrong coordinate.
 */
#include "views/scene_views.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/views/view_fixture.h"

namespace scatrix {
namespace {

using testing::BoxP;
using testing::DescribeAll;
using testing::LineP;
using testing::PlanSetup;
using testing::SideSetup;
using testing::ViewFixture;

using Op = Primitive::Op;

struct SetupRow {
  const char* name;
  int fillPhantom;
  bool expectFilled;
};

TEST(DrawSceneSetup, DrawsBothViewsInOrder) {
  const SetupRow rows[] = {
      {"filled phantom", 1, true},
      {"outlined phantom", 0, false},
  };
  for (const SetupRow& row : rows) {
    ViewFixture f;
    DrawSceneSetup(f.plan, f.side, 20, row.fillPhantom == 1);
    EXPECT_EQ(f.plan.primitives, PlanSetup(row.expectFilled)) << row.name << "\n"
                                                              << DescribeAll(f.plan.primitives);
    EXPECT_EQ(f.side.primitives, SideSetup(row.expectFilled, 2000))
        << row.name << "\n"
        << DescribeAll(f.side.primitives);
  }
}

// The slab's bottom is the exit surface as computed, down to the side view's clip box (5 m past
// the view), where a slab of any greater thickness is cut, so no coordinate overflows float.
TEST(DrawSceneSetup, SlabFollowsAnyThicknessDownToTheClipBox) {
  struct Row {
    const char* name;
    double thickness;
    float bottom;
  };
  // The cut at 503000 units is a depth of 5030 cm: 1000 cm gives 100000 and is kept, while 10000
  // cm would give 1000000 and is cut. Zero and negative thicknesses are not clamped, so -5 puts
  // the bottom at -500.
  const Row rows[] = {
      {"usual slab", 20, 2000},
      {"thin slab, product rounded to float", 0.1, static_cast<float>(100.0 * 0.1)},
      {"flat box on the surface", 0, 0},
      {"negative thickness rises above the surface", -5, -500},
      {"past the bottom edge", 30, 3000},
      {"a 10 m slab, still inside the clip box", 1000, 100000},
      {"a 100 m slab, past the clip box", 10000, 503000},
      {"1e37 cm overflows single precision", 1e37, 503000},
      {"1e300 cm", 1e300, 503000},
      {"the largest double", std::numeric_limits<double>::max(), 503000},
      {"infinitely thick", std::numeric_limits<double>::infinity(), 503000},
  };
  for (const Row& row : rows) {
    for (int fill : {0, 1}) {
      ViewFixture f;
      DrawSceneSetup(f.plan, f.side, row.thickness, fill == 1);
      ASSERT_GE(f.side.primitives.size(), 2u) << row.name;
      // The slab is at index 1 because the line width is set first; the size check above keeps
      // this access in range.
      const Primitive& slab = f.side.primitives[1];
      EXPECT_EQ(slab.op, fill == 1 ? Op::FilledBox : Op::Box) << row.name;
      EXPECT_EQ(slab.d, row.bottom) << row.name << " fill " << fill;
      EXPECT_EQ(f.side.primitives, SideSetup(fill == 1, row.bottom)) << row.name;
    }
  }
}

TEST(RedrawBeamOutline, FieldSquareAndBeamEdges) {
  ViewFixture f;
  RedrawBeamOutline(f.plan, f.side);
  EXPECT_EQ(f.plan.primitives, (std::vector<Primitive>{BoxP(-1250, -1250, 1250, 1250, 12)}));
  // Both edges leave the focus 80 cm above the surface and reach the field's half-width of 12.5 cm
  // at depth 0, the right edge first.
  EXPECT_EQ(f.side.primitives,
            (std::vector<Primitive>{LineP(0, -8000, 1250, 0, 12), LineP(0, -8000, -1250, 0, 12)}));
}

TEST(RedrawSceneOverlays, OutlinesOnly) {
  ViewFixture f;
  RedrawSceneOverlays(f.plan, f.side, 7.5);
  // The expected lists are those of the full set-up with an outlined phantom, so the scales,
  // labels and line width changes must be drawn again too.
  EXPECT_EQ(f.plan.primitives, PlanSetup(false)) << DescribeAll(f.plan.primitives);
  EXPECT_EQ(f.side.primitives, SideSetup(false, 750)) << DescribeAll(f.side.primitives);
}

}  // namespace
}  // namespace scatrix
