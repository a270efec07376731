#include "views/scene_views.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/run_simulation.h"
#include "tests/views/view_fixture.h"

namespace scatrix {
namespace {

using Op = Primitive::Op;

// The plan view of the set-up: phantom, field square, scale at 2 pixels, labels at 1 pixel.
std::vector<Primitive> PlanSetup(bool filled) {
  const Primitive phantom = filled ? FilledBoxP(-1500, -1500, 1500, 1500, 11)
                                   : BoxP(-1500, -1500, 1500, 1500, 11);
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
std::vector<Primitive> SideSetup(bool filled, float bottom) {
  const Primitive slab =
      filled ? FilledBoxP(-1500, 0, 1500, bottom, 11) : BoxP(-1500, 0, 1500, bottom, 11);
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

struct SetupRow {
  const char* name;
  int fillPhantom;
  bool expectFilled;
};

TEST(DrawSceneSetup, DrawsBothViewsInOrderWithoutPumping) {
  const SetupRow rows[] = {
      {"filled phantom", 1, true},
      {"outlined phantom", 0, false},
  };
  for (const SetupRow& row : rows) {
    ViewFixture f;
    f.sim.state.FillPhantom = row.fillPhantom;
    f.sim.state.PhantomThickness = 20;
    DrawSceneSetup(f.sim);
    EXPECT_EQ(f.plan.primitives, PlanSetup(row.expectFilled))
        << row.name << "\n" << DescribeAll(f.plan.primitives);
    EXPECT_EQ(f.side.primitives, SideSetup(row.expectFilled, 2000))
        << row.name << "\n" << DescribeAll(f.side.primitives);
    EXPECT_TRUE(f.chart.primitives.empty()) << row.name;
    EXPECT_EQ(f.pump.pumps, 0) << row.name;
  }
}

TEST(DrawSceneSetup, SlabFollowsAnyThicknessUnchanged) {
  struct Row {
    const char* name;
    double thickness;
    float bottom;
  };
  const Row rows[] = {
      {"usual slab", 20, 2000},
      {"thin slab, product rounded to float", 0.1, static_cast<float>(100.0 * 0.1)},
      {"flat box on the surface", 0, 0},
      {"negative thickness rises above the surface", -5, -500},
      {"past the bottom edge", 30, 3000},
      {"overflows single precision", 1e300, std::numeric_limits<float>::infinity()},
  };
  for (const Row& row : rows) {
    for (int fill : {0, 1}) {
      ViewFixture f;
      f.sim.state.FillPhantom = fill;
      f.sim.state.PhantomThickness = row.thickness;
      DrawSceneSetup(f.sim);
      ASSERT_GE(f.side.primitives.size(), 2u) << row.name;
      const Primitive& slab = f.side.primitives[1];
      EXPECT_EQ(slab.op, fill == 1 ? Op::FilledBox : Op::Box) << row.name;
      EXPECT_EQ(slab.d, row.bottom) << row.name << " fill " << fill;
      EXPECT_EQ(f.side.primitives, SideSetup(fill == 1, row.bottom)) << row.name;
    }
  }
}

TEST(RedrawBeamOutline, FieldSquareAndBeamEdgesThenOnePump) {
  ViewFixture f;
  f.sim.state.FillPhantom = 1;
  size_t planAtPump = 0;
  size_t sideAtPump = 0;
  f.pump.onPump = [&](long long) {
    planAtPump = f.plan.primitives.size();
    sideAtPump = f.side.primitives.size();
  };
  RedrawBeamOutline(f.sim);
  EXPECT_EQ(f.plan.primitives, (std::vector<Primitive>{BoxP(-1250, -1250, 1250, 1250, 12)}));
  EXPECT_EQ(f.side.primitives, (std::vector<Primitive>{LineP(0, -8000, 1250, 0, 12),
                                                       LineP(0, -8000, -1250, 0, 12)}));
  EXPECT_EQ(f.pump.pumps, 1);
  EXPECT_EQ(planAtPump, 1u);
  EXPECT_EQ(sideAtPump, 2u);
}

TEST(RedrawSceneOverlays, OutlinesOnlyEvenWhenThePhantomIsFilled) {
  for (int fill : {0, 1}) {
    ViewFixture f;
    f.sim.state.FillPhantom = fill;
    f.sim.state.PhantomThickness = 7.5;
    RedrawSceneOverlays(f.sim);
    EXPECT_EQ(f.plan.primitives, PlanSetup(false)) << "fill " << fill << "\n"
                                                   << DescribeAll(f.plan.primitives);
    EXPECT_EQ(f.side.primitives, SideSetup(false, 750)) << "fill " << fill << "\n"
                                                        << DescribeAll(f.side.primitives);
    EXPECT_EQ(f.pump.pumps, 0);
  }
}

std::vector<Primitive> Concat(std::vector<Primitive> a, const std::vector<Primitive>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs of no photons: what the views receive before and after the photons of a run.
TEST(RunSimulation, SecondRunWithoutClearDrawsOnlyTheBeamOutlineBeforeItsPhotons) {
  ViewFixture f;
  f.sim.state.FillPhantom = 1;
  f.form.SetText(Field::Text5, "0");
  f.form.SetText(Field::Text6, "0");
  f.form.SetText(Field::Text11, "20");
  RunSimulation(f.sim);

  const std::vector<Primitive> planOutline{BoxP(-1250, -1250, 1250, 1250, 12)};
  const std::vector<Primitive> sideOutline{LineP(0, -8000, 1250, 0, 12),
                                           LineP(0, -8000, -1250, 0, 12)};
  EXPECT_EQ(f.plan.primitives,
            Concat(Concat(PlanSetup(true), planOutline), PlanSetup(false)))
      << DescribeAll(f.plan.primitives);
  EXPECT_EQ(f.side.primitives,
            Concat(Concat(SideSetup(true, 2000), sideOutline), SideSetup(false, 2000)))
      << DescribeAll(f.side.primitives);

  f.plan.primitives.clear();
  f.side.primitives.clear();
  f.form.SetText(Field::Text5, "12");
  f.form.SetText(Field::Text11, "5");
  RunSimulation(f.sim);
  EXPECT_EQ(f.plan.primitives, Concat(planOutline, PlanSetup(false)))
      << DescribeAll(f.plan.primitives);
  EXPECT_EQ(f.side.primitives, Concat(sideOutline, SideSetup(false, 500)))
      << DescribeAll(f.side.primitives);
}

}  // namespace
}  // namespace scatrix
