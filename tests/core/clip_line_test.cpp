/*
 * Checks ClipLine against a table of lines and one box. The function cuts the four coordinates in
 * place and returns whether any of the line lies in the box, so each case is copied before the
 * call and the copies are compared afterwards.
 */
#include "core/clip_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scatrix {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
// Left, top, right, bottom, with y growing downwards.
constexpr ClipBox kBox{-10, -20, 30, 40};

struct ClipCase {
  const char* name;
  double x1, y1, x2, y2;
  bool drawn;
  double cx1, cy1, cx2, cy2;  // the ends after clipping, when drawn
};

// The crossings can be worked out by hand: (0,0)-(60,30) rises 1 in 2, so it meets x = 30 at y =
// 15. The line that misses a corner reaches x = 30 at y = -30, still above the top at -20.
const ClipCase kCases[] = {
    {"inside is left exactly as it was", 0.1, 0.2, 29.9, -19.9, true, 0.1, 0.2, 29.9, -19.9},
    {"on the edges stays", -10, -20, 30, 40, true, -10, -20, 30, 40},
    {"crossing the right edge ends on it", 0, 0, 60, 30, true, 0, 0, 30, 15},
    {"crossing both sides", -50, 10, 70, 10, true, -10, 10, 30, 10},
    {"diagonal through two edges", -30, -40, 50, 40, true, -10, -20, 30, 20},
    {"both ends beyond the right edge", 31, 0, 1e300, 5, false, 0, 0, 0, 0},
    {"both ends below", -5, 41, 5, 1e20, false, 0, 0, 0, 0},
    {"misses a corner", 25, -40, 40, -10, false, 0, 0, 0, 0},
    {"a 1e39 end keeps the direction", 0, 0, 1e39, 1e39, true, 0, 0, 30, 30},
    {"an end 1e300 below comes up to the bottom", 5, 0, 5, 1e300, true, 5, 0, 5, 40},
    {"an infinite end", 1, 2, kInf, 2, true, 1, 2, 30, 2},
    {"minus infinity to plus infinity", -kInf, 3, kInf, 3, true, -10, 3, 30, 3},
    {"far ends on either side keep the near digits", -1e300, 7.25, 1e300, 7.25, true, -10, 7.25, 30,
     7.25},
    {"far ends beyond one edge, their difference rounded", 1e302, -1e302, 1e41, 500, false, 0, 0, 0,
     0},
    {"NaN", kNaN, 0, 1, 1, false, 0, 0, 0, 0},
    {"a point inside", 3, 3, 3, 3, true, 3, 3, 3, 3},
};

TEST(ClipLine, CutsEachLineToTheBoxGeometrically) {
  for (const ClipCase& c : kCases) {
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(ClipLine(x1, y1, x2, y2, kBox), c.drawn) << c.name;
    // The ends of a line not drawn are not compared; the zeros in its row only fill the fields.
    if (!c.drawn) continue;
    EXPECT_DOUBLE_EQ(x1, c.cx1) << c.name;
    EXPECT_DOUBLE_EQ(y1, c.cy1) << c.name;
    EXPECT_DOUBLE_EQ(x2, c.cx2) << c.name;
    EXPECT_DOUBLE_EQ(y2, c.cy2) << c.name;
    // EXPECT_DOUBLE_EQ lets a few units in the last place pass, but an end must not lie outside
    // the box by even one.
    for (double v : {x1, x2}) EXPECT_TRUE(v >= kBox.left && v <= kBox.right) << c.name;
    for (double v : {y1, y2}) EXPECT_TRUE(v >= kBox.top && v <= kBox.bottom) << c.name;
  }
}

}  // namespace
}  // namespace scatrix
