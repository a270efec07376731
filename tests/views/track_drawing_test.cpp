/*
 * Checks how a photon's path is drawn in the plan view (x, y) and the side view (x, z), at 100
 * view units per centimetre. DrawTrackLeg draws a flight between two points, cut to a clip box
 * when it runs far out. For a photon that leaves, ComputeExitRay first works out the ends for both
 * views and DrawExitRay then draws one view from that result. A direction with a zero component
 * yields no ray, so the optional has to be tested before drawing.
 */
#include "views/track_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tests/views/view_fixture.h"

namespace scatrix {
namespace {

using testing::DescribeAll;
using testing::LineP;
using testing::ViewFixture;

constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(DrawTrackLeg, DrawsTheFlightInBothViews) {
  struct Row {
    const char* name;
    double x, y, z, x2, y2, z2;
    int colour, primaryFlag;
    Primitive plan, side;
  };
  // Flag 1 moves only the side view's start, to the focus at (0, -8000); the plan still starts at
  // (x, y). The huge rows guard the conversion to float: 1e37 cm times 100 is 1e39, above the
  // largest float of about 3.4e38. Clipping must keep the slope, so the 45 degree flight leaves at
  // x = 502500 with z = 502500 as well and never gets to the depth limit of 503000.
  const Row rows[] = {
      {"primary's first flight starts at the focus in the side view", 6, 8, 0, 7.5, 10, 12, 12, 1,
       LineP(600, 800, 750, 1000, 12), LineP(0, -8000, 750, 1200, 12)},
      {"scattered photon starts at its last collision point", -3, 2.5, 4, 1, -1.25, 9, 10, 2,
       LineP(-300, 250, 100, -125, 10), LineP(-300, 400, 100, 900, 10)},
      {"coherent colour", 0.125, -14, 29, 0.5, -15, 30, 13, 2, LineP(12.5f, -1400, 50, -1500, 13),
       LineP(12.5f, 2900, 50, 3000, 13)},
      {"products rounded to single precision", 0.1, 0.2, 0.3, 0.7, 0.9, 1.1, 12, 2,
       LineP(static_cast<float>(100 * 0.1), static_cast<float>(100 * 0.2),
             static_cast<float>(100 * 0.7), static_cast<float>(100 * 0.9), 12),
       LineP(static_cast<float>(100 * 0.1), static_cast<float>(100 * 0.3),
             static_cast<float>(100 * 0.7), static_cast<float>(100 * 1.1), 12)},
      {"a flight to 1e300 cm is cut where it leaves the clip box, its direction kept", 0, 0, 0,
       1e300, 0, 1e300, 10, 2, LineP(0, 0, 502500, 0, 10), LineP(0, 0, 502500, 502500, 10)},
      {"a flight to a depth of 1e37 cm ends on the clip box", 1, 2, 3, 1, 2, 1e37, 13, 2,
       LineP(100, 200, 100, 200, 13), LineP(100, 300, 100, 503000, 13)},
      {"a primary's first flight to infinity is a vertical line down to the clip box", 0, 0, 0, 0.5,
       0.5, kInf, 12, 1, LineP(0, 0, 50, 50, 12), LineP(0, -8000, 0, 503000, 12)},
  };
  for (const Row& row : rows) {
    ViewFixture f;
    DrawTrackLeg(f.plan, f.side, row.x, row.y, row.z, row.x2, row.y2, row.z2, row.colour,
                 row.primaryFlag);
    // Comparing with a list of one also proves that each view receives exactly one line.
    EXPECT_EQ(f.plan.primitives, std::vector<Primitive>{row.plan})
        << row.name << "\n"
        << DescribeAll(f.plan.primitives);
    EXPECT_EQ(f.side.primitives, std::vector<Primitive>{row.side})
        << row.name << "\n"
        << DescribeAll(f.side.primitives);
  }
}

// A flight that never comes near a view is drawn in neither.
TEST(DrawTrackLeg, DrawsNothingOfAFlightFarOutsideTheViews) {
  ViewFixture f;
  // The x coordinate stays at 1e39 cm or more along the whole flight, far beyond the clip box's
  // right side at 502500 units, so both views must reject the line without an overflow on the way.
  DrawTrackLeg(f.plan, f.side, 1e300, -1e300, 0, 1e39, 5, -1e300, 10, 2);
  EXPECT_TRUE(f.plan.primitives.empty()) << DescribeAll(f.plan.primitives);
  EXPECT_TRUE(f.side.primitives.empty()) << DescribeAll(f.side.primitives);
}

struct RayRow {
  const char* name;
  double x, y, z;
  double cosTheta, sinTheta, cosPhi, sinPhi;
  float planX, planY, sideX, sideZ;  // view units
};

PhotonState Photon(const RayRow& row, int colour) {
  // The energy is the same for all rows; what varies is position, direction and colour.
  PhotonState p;
  p.energy = 60;
  p.x = row.x;
  p.y = row.y;
  p.z = row.z;
  p.cosTheta = row.cosTheta;
  p.sinTheta = row.sinTheta;
  p.cosPhi = row.cosPhi;
  p.sinPhi = row.sinPhi;
  p.colourIndex = colour;
  return p;
}

// The flight's end point 5 cm along the direction; it only fixes the slopes.
void EndPoint(const PhotonState& p, double& x2, double& y2, double& z2) {
  x2 = p.x + 5 * p.sinTheta * p.cosPhi;
  y2 = p.y + 5 * p.sinTheta * p.sinPhi;
  // Depth grows with z, so a positive cosTheta goes down into the phantom; -0.8 ends 4 cm higher
  // than it began.
  z2 = p.z + 5 * p.cosTheta;
}

TEST(DrawExitRay, ExtendsTheFlightToTheBordersOfEachView) {
  // The direction from the focus, 80 cm above the surface, to the point (6, 8), which lies 10 cm
  // off the axis: the hypotenuse is the root of 6400 + 100. Going down 30 cm adds 3.75 cm to the
  // 10, which gives the first row's end at x = 8.25, y = 11.
  const double primarySin = 10 / std::sqrt(6500.0);
  const double primaryCos = 80 / std::sqrt(6500.0);
  // Between them the rows take all four sign pairs of x and y in the plan and of x and z in the
  // side view. The plan line ends at the 25 cm border, or earlier where a descending photon
  // reaches a depth of 30 cm; a rising one is not cut at z = -20. For the start (14, -14, 5) with
  // sinPhi -0.6, x has 11 cm to go while z gains 11 / 0.6 = 18.33, so the side view ends at 23.33
  // cm.
  const RayRow rows[] = {
      {"transmitted primary: plan y = 25 cut at 30 cm, side z = 30", 6, 8, 0, primaryCos,
       primarySin, 0.6, 0.8, 825, 1100, 825, 3000},
      {"side wall: plan x = 25, side x = 25", 10, 0.5, 10, std::cos(80 * kDegree),
       std::sin(80 * kDegree), std::cos(10 * kDegree), std::sin(10 * kDegree), 2500, 314.5f, 2500,
       1268.6f},
      {"backward through the entrance: plan y = 25 uncut, side z = -20", 0, 0, 1, -0.8, 0.6, 0.6,
       0.8, 1875, 2500, 945, -2000},
      {"plan x = 25 cut at 30 cm, side z = 30", 14, 0, 25, 0.8, 0.6, 0.8, 0.6, 1700, 225, 1700,
       3000},
      {"plan y = -25 cut at 30 cm (+x, -y)", 5, -5, 5, 0.8, 0.6, 0.6, -0.8, 1625, -2000, 1625,
       3000},
      {"plan x = 25 (+x, -y), side x = 25 (down, +x)", 14, -14, 5, 0.8, 0.6, 0.8, -0.6, 2500, -2225,
       2500, 2333.3333f},
      {"plan x = 25 (+x, -y), side x = 25 (up, +x)", 14, 0, 5, -0.8, 0.6, 0.8, -0.6, 2500, -825,
       2500, -1333.3333f},
      {"plan y = -25 (-x, -y), side z = -20 (up, -x)", -5, -5, 5, -0.8, 0.6, -0.6, -0.8, -2000,
       -2500, -1625, -2000},
      {"plan x = -25 (-x, -y), side x = -25 (up, -x)", -14, -14, 5, -0.8, 0.6, -0.8, -0.6, -2500,
       -2225, -2500, -1333.3333f},
      {"plan y = 25 cut at 30 cm (-x, +y), side z = 30 (down, -x)", -5, 5, 5, 0.8, 0.6, -0.6, 0.8,
       -1625, 2000, -1625, 3000},
      {"plan x = -25 (-x, +y), side x = -25 (down, -x)", -14, 14, 5, 0.8, 0.6, -0.8, 0.6, -2500,
       2225, -2500, 2333.3333f},
  };
  for (const RayRow& row : rows) {
    ViewFixture f;
    const PhotonState p = Photon(row, 13);
    double x2, y2, z2;
    EndPoint(p, x2, y2, z2);
    const std::optional<ExitRayEnds> ends = ComputeExitRay(p, x2, y2, z2);
    // Reading an empty optional below would be undefined, so a missing ray has to end the test
    // here.
    ASSERT_TRUE(ends.has_value()) << row.name;
    DrawExitRay(f.plan, View::Plan, p, *ends);
    DrawExitRay(f.side, View::Side, p, *ends);
    ASSERT_EQ(f.plan.primitives.size(), 1u) << row.name;
    ASSERT_EQ(f.side.primitives.size(), 1u) << row.name;
    const Primitive& plan = f.plan.primitives[0];
    const Primitive& side = f.side.primitives[0];
    EXPECT_EQ(plan.op, Primitive::Op::Line) << row.name;
    EXPECT_EQ(side.op, Primitive::Op::Line) << row.name;
    EXPECT_EQ(plan.colour, 13) << row.name;
    EXPECT_EQ(side.colour, 13) << row.name;
    // The start is a single product rounded to float and must match exactly. The end goes through
    // slopes and trigonometric values, so it gets a tolerance of 0.05 units, or 0.0005 cm.
    EXPECT_EQ(plan.a, static_cast<float>(100 * row.x)) << row.name;
    EXPECT_EQ(plan.b, static_cast<float>(100 * row.y)) << row.name;
    EXPECT_EQ(side.a, static_cast<float>(100 * row.x)) << row.name;
    EXPECT_EQ(side.b, static_cast<float>(100 * row.z)) << row.name;
    EXPECT_NEAR(plan.c, row.planX, 0.05) << row.name;
    EXPECT_NEAR(plan.d, row.planY, 0.05) << row.name;
    EXPECT_NEAR(side.c, row.sideX, 0.05) << row.name;
    EXPECT_NEAR(side.d, row.sideZ, 0.05) << row.name;
  }
}

TEST(ComputeExitRay, NoRayWhenADirectionComponentIsExactlyZero) {
  // The last four columns are unused, since no ray is expected. Negative zero compares equal to
  // zero and must count as such. In the last row no component is zero, but 1e-200 * 1e-200 =
  // 1e-400 lies below the smallest double and becomes 0, and y + 5e-200 rounds back to y.
  const RayRow rows[] = {
      {"sinPhi 0", 1, 2, 3, 0.8, 0.6, 1, 0, 0, 0, 0, 0},
      {"cosPhi 0", 1, 2, 3, 0.8, 0.6, 0, 1, 0, 0, 0, 0},
      {"sinTheta 0", 1, 2, 3, 1, 0, 0.6, 0.8, 0, 0, 0, 0},
      {"cosTheta 0", 1, 2, 3, 0, 1, 0.6, 0.8, 0, 0, 0, 0},
      {"negative zero", 1, 2, 3, 0.8, 0.6, -1, -0.0, 0, 0, 0, 0},
      {"product underflows to 0", 1, 2, 3, 1e-200, 1, 0.6, 1e-200, 0, 0, 0, 0},
  };
  for (const RayRow& row : rows) {
    const PhotonState p = Photon(row, 12);
    double x2, y2, z2;
    EndPoint(p, x2, y2, z2);
    EXPECT_FALSE(ComputeExitRay(p, x2, y2, z2).has_value()) << row.name;
  }
}

}  // namespace
}  // namespace scatrix
