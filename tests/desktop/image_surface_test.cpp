/*
 * Draws on ImageSurface objects without a window and reads single pixels back from their images. A
 * table of drawing cases feeds one parameterised test, which compares chosen pixels with the
 * drawing colour or with the background sampled before drawing. Plain tests cover the mapping from
 * user units to pixels, the placing of text, drawing at twice the resolution and the dirty flag.
 * Pixel positions in the expectations follow from the mapping, so a change of a surface's user
 * range or size moves them all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "desktop/image_surface.h"

namespace scatrix {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Not constexpr like the line above, because std::nanf is not a constexpr function.
const float kNaN = std::nanf("");
// Background of picture 1 as a new surface shows it; the text and pixel ratio tests count as
// painted whatever differs from it.
const QRgb kDark = qRgb(64, 64, 64);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);

// One drawing on a fresh plan view (413 x 413 pixels, user square -2500..2500 on both axes),
// pixels that must carry the colour and pixels that must keep the background.
struct DrawingCase {
  const char* name;
  // Picture 2 has the same scale as picture 1, but its y range starts at -2000, so user y 0 falls
  // in pixel row 165 instead of 206.
  int picture;
  std::function<void(ImageSurface&)> draw;
  // qRgb sets the alpha to 255 and the comparison includes it, so painted pixels must be opaque
  // and exactly this colour, with no blending at the edges.
  QRgb colour;
  std::vector<QPoint> painted;
  std::vector<QPoint> untouched;
};

// Pixels follow from (user + 2500) * 413 / 5000 on picture 1: 0 gives 206.5, so pixel 206; -1000
// gives 123.9, so 123; 1000 gives 289.1, so 289. The last drawing argument is a colour number: in
// these rows 15 is white, 14 yellow, 12 red and 11 cyan. The function-local static is built on
// first call, so it is ready when the suite is registered during static initialisation.
const std::vector<DrawingCase>& Cases() {
  // clang-format off
  static const std::vector<DrawingCase> cases = {
      {"LineAcrossTheExtentTouchesBothEdges", 1,
       [](ImageSurface& s) { s.Line(-2500, 0, 2500, 0, 15); }, kWhite,
       {{0, 206}, {206, 206}, {412, 206}}, {{206, 205}, {206, 207}}},
      {"VerticalLineAcrossTheExtent", 1, [](ImageSurface& s) { s.Line(0, -2500, 0, 2500, 12); },
       kRed, {{206, 0}, {206, 412}}, {{205, 206}}},
      {"LineRunningPastTheEdgeIsCutThere", 1,
       [](ImageSurface& s) { s.Line(-9000, -9000, 9000, 9000, 15); }, kWhite,
       {{0, 0}, {206, 206}, {412, 412}}, {{412, 0}}},
      {"LineWhollyOutsideDrawsNothing", 1,
       [](ImageSurface& s) { s.Line(-3000, 0, -2600, 100, 15); }, kWhite, {},
       {{0, 206}, {0, 214}}},
      {"InfiniteEndpointReachesTheEdge", 1, [](ImageSurface& s) { s.Line(0, 0, kInf, 0, 15); },
       kWhite, {{207, 206}, {412, 206}}, {{205, 206}}},
      {"NegativeInfinityAndHugeValues", 1,
       [](ImageSurface& s) { s.Line(-kInf, 0, 1e30f, 0, 15); }, kWhite, {{0, 206}, {412, 206}},
       {{0, 205}}},
      {"HugeDiagonalKeepsItsDirection", 1, [](ImageSurface& s) { s.Line(0, 0, 1e30f, 1e30f, 15); },
       kWhite, {{300, 300}, {412, 412}}, {{300, 206}}},
      {"NaNCoordinateSkipsTheLine", 1, [](ImageSurface& s) { s.Line(kNaN, 0, 2500, 0, 15); },
       kWhite, {}, {{206, 206}, {412, 206}}},
      {"NaNCoordinateSkipsTheFilledBox", 1,
       [](ImageSurface& s) { s.FilledBox(-100, -100, 100, kNaN, 15); }, kWhite, {},
       {{206, 206}}},
      {"FilledBoxToAHugeDepthFillsToTheBottom", 2,
       [](ImageSurface& s) { s.FilledBox(-1500, 0, 1500, static_cast<float>(1e300), 11); },
       qRgb(0, 255, 255), {{206, 165}, {206, 412}, {95, 412}, {330, 300}}, {{206, 164}, {80, 300}, {335, 300}}},
      {"FilledBoxTo1e30FillsToTheBottom", 2,
       [](ImageSurface& s) { s.FilledBox(-1500, 0, 1500, 1e30f, 11); }, qRgb(0, 255, 255),
       {{206, 412}}, {{206, 100}}},
      {"BoxIsAnOutline", 1, [](ImageSurface& s) { s.Box(-1000, -1000, 1000, 1000, 14); },
       qRgb(255, 255, 0), {{123, 123}, {289, 123}, {123, 289}, {289, 289}, {206, 123}},
       {{206, 206}}},
      {"WideFilledBoxHasItsBorderInTheColour", 1,
       [](ImageSurface& s) {
         // Three pixels are centred on the edge, so the left edge at 123 reaches out to 122 and
         // the right edge at 289 to 290, while 119 and 293 stay clear.
         s.SetLineWidth(3);
         s.FilledBox(-1000, -1000, 1000, 1000, 14);
       },
       qRgb(255, 255, 0), {{122, 206}, {206, 206}, {290, 206}}, {{119, 206}, {293, 206}}},
      {"WideLinesAreWide", 1,
       [](ImageSurface& s) {
         // Five pixels centred on row 206 cover rows 204 to 208.
         s.SetLineWidth(5);
         s.Line(-2500, 0, 2500, 0, 15);
       },
       kWhite, {{206, 204}, {206, 206}, {206, 208}}, {{206, 200}}},
      {"ClearWipesToTheBackground", 1,
       [](ImageSurface& s) {
         // Fills the whole extent first, so that Clear has something to remove at the corners and
         // in the middle.
         s.FilledBox(-2500, -2500, 2500, 2500, 15);
         s.Clear();
       },
       kDark, {{0, 0}, {206, 206}, {412, 412}}, {}},
  };
  // clang-format on
  return cases;
}

// Names the case in failure output; the default printer would dump the bytes of the function
// object and vectors.
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class Drawing : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(Drawing, ReachesTheExpectedPixels) {
  const DrawingCase& c = GetParam();
  ImageSurface surface(c.picture);
  // Sampled before drawing, so untouched pixels are judged by the surface's own background,
  // whichever picture the case uses.
  const QRgb background = surface.Image().pixel(0, 0);
  c.draw(surface);
  for (const QPoint& p : c.painted) {
    EXPECT_EQ(surface.Image().pixel(p), c.colour) << "(" << p.x() << "," << p.y() << ")";
  }
  for (const QPoint& p : c.untouched) {
    EXPECT_EQ(surface.Image().pixel(p), background) << "(" << p.x() << "," << p.y() << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(PlanAndSideViews, Drawing, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSurface, MapsEachSurfacesUserSquareOntoItsDrawingArea) {
  struct Row {
    int picture;
    double x, y, px, py;
  };
  // The far corner maps to 413, one past the last pixel 412, because the range covers the full
  // width. For picture 2, y 0 lies 2000 of 5000 units down: 0.4 * 413 = 165.2. Picture 3 starts at
  // 0 on both axes and has a different scale for each.
  for (const Row& r :
       {Row{1, -2500, -2500, 0, 0}, Row{1, 2500, 2500, 413, 413}, Row{2, -2500, -2000, 0, 0},
        Row{2, 0, 0, 206.5, 165.2}, Row{3, 0, 0, 0, 0}, Row{3, 6000, 2500, 413, 245}}) {
    ImageSurface surface(r.picture);
    EXPECT_NEAR(surface.PixelX(r.x), r.px, 1e-9) << r.picture;
    EXPECT_NEAR(surface.PixelY(r.y), r.py, 1e-9) << r.picture;
  }
}

TEST(ImageSurface, TextGoesBelowAndRightOfItsPointInTheTextColour) {
  ImageSurface surface(1);
  surface.Text(0, 0, "WWW");
  int painted = 0;
  for (int y = 0; y < 413; ++y) {
    for (int x = 0; x < 413; ++x) {
      if (surface.Image().pixel(x, y) == kDark) continue;
      ++painted;
      // The point maps to 206.5; one pixel of room is left for a glyph that reaches slightly to
      // the left. Upwards there is no such room.
      EXPECT_GE(x, 205);
      EXPECT_GE(y, 206);
    }
  }
  // The position checks above run on painted pixels alone and would pass if no text were drawn.
  EXPECT_GT(painted, 20);
  // Nothing is asserted afterwards: the test requires just that a text at a point that is not
  // finite returns normally.
  surface.Text(kInf, kNaN, "off the image");
}

// Counts device pixels, including partly blended glyph edges, as the comparison asks for any
// difference from the background.
int PaintedPixels(const QImage& image, QRgb background) {
  int painted = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) painted += image.pixel(x, y) != background;
  }
  return painted;
}

// On a 2x screen the picture has twice the pixels each way and carries the ratio, so it is
// shown at the window's size; lines and the texts' glyphs are drawn at that resolution.
TEST(ImageSurface, DrawsAtTheDevicePixelRatio) {
  ImageSurface one(1, 1.0);
  ImageSurface two(1, 2.0);
  EXPECT_EQ(one.Image().size(), QSize(413, 413));
  EXPECT_EQ(two.Image().size(), QSize(826, 826));
  EXPECT_EQ(two.Image().devicePixelRatio(), 2.0);
  EXPECT_EQ(two.Image().deviceIndependentSize(), QSizeF(413, 413));
  for (ImageSurface* s : {&one, &two}) s->Text(-2150, 2100, "-20cm");
  const int small = PaintedPixels(one.Image(), kDark);
  const int large = PaintedPixels(two.Image(), kDark);
  EXPECT_GT(small, 20);
  // Doubling both directions gives about four times the painted pixels, so the bounds are 3 and 5.
  // Glyphs drawn at the small size would leave the two counts about equal.
  EXPECT_GT(large, 3 * small) << "glyphs drawn at twice the size, not one pixel in four";
  EXPECT_LT(large, 5 * small);
  // Drawn after the counts were taken, so the line doesn't enter them. A line one pixel wide is
  // two device pixels at ratio 2: y 0 maps to 206.5 * 2 = 413, the border between rows 412 and
  // 413, and both are painted. The text starts near row 380, or 760 at ratio 2, well away from the
  // pixels read here.
  for (ImageSurface* s : {&one, &two}) s->Line(-2500, 0, 2500, 0, 15);
  EXPECT_EQ(two.Image().pixel(400, 412), kWhite);
  EXPECT_EQ(two.Image().pixel(400, 413), kWhite);
  EXPECT_EQ(two.Image().pixel(400, 414), kDark);
  EXPECT_EQ(two.Image().pixel(400, 411), kDark);
  EXPECT_EQ(one.Image().pixel(200, 206), kWhite);
}

// TakeDirty reports and resets in one call, which is why the second call after the same line gives
// false.
TEST(ImageSurface, MarksItselfDirtyOnlyWhenDrawnOn) {
  ImageSurface surface(3);
  EXPECT_FALSE(surface.TakeDirty());
  surface.Line(0, 0, 100, 100, 0);
  EXPECT_TRUE(surface.TakeDirty());
  EXPECT_FALSE(surface.TakeDirty());
}

}  // namespace
}  // namespace scatrix
