/*
 * Draws the same shapes with Raster and with an aliased QPainter on images of equal size and
 * background, then compares the pixels. Thin lines may stray by one pixel, filled rectangles must
 * match exactly, and wide lines may differ only at the pen's edge. One more test looks at the
 * plotted line alone. The line tests share one list of segments, and SCOPED_TRACE names the
 * segment in a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "core/raster.h"

namespace scatrix {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// qRgb sets alpha to 255, as pixel() does for Format_RGB32, so pixels compare directly with these
// constants; the raster is given only the low 24 bits.
const QRgb kBackground = qRgb(64, 64, 64);
const QRgb kInk = qRgb(255, 0, 0);

QImage Blank() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// The line as the raster engine draws it with the cosmetic pen the surface used to use.
QImage PainterLine(QPoint from, QPoint to) {
  QImage image = Blank();
  QPainter painter(&image);
  painter.setPen(QPen(QColor(kInk), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(from, to);
  return image;
}

// The shared raster's pixels as an image to compare with the painter's.
QImage AsImage(const Raster& raster) {
  // This constructor only wraps the raster's memory; copy() gives the result its own pixels, which
  // PlottedLine needs because its raster is gone once it returns.
  return QImage(reinterpret_cast<const uchar*>(raster.Bits()), raster.Width(), raster.Height(),
                raster.BytesPerLine(), QImage::Format_RGB32)
      .copy();
}

QImage PlottedLine(QPoint from, QPoint to) {
  Raster raster(kWidth, kHeight, kBackground & 0xFFFFFF);
  raster.PlotLine(from.x(), from.y(), to.x(), to.y(), kInk & 0xFFFFFF);
  return AsImage(raster);
}

bool Inked(const QImage& image, int x, int y) {
  // The range check comes first because StrayPixel asks about neighbours outside the image, such
  // as x = -1.
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == kInk;
}

// A pixel of `image` inked with no inked pixel of `other` within one pixel, or (-1, -1).
QPoint StrayPixel(const QImage& image, const QImage& other) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == kBackground) continue;
      // A colour that is neither background nor ink is stray at once, whatever the other image
      // holds.
      if (image.pixel(x, y) != kInk) return {x, y};
      bool near = false;
      for (int v = -1; v <= 1 && !near; ++v) {
        for (int u = -1; u <= 1 && !near; ++u) near = Inked(other, x + u, y + v);
      }
      if (!near) return {x, y};
    }
  }
  return {-1, -1};
}

struct Segment {
  std::string name;
  QPoint from, to;
};

std::vector<Segment> Segments() {
  std::vector<Segment> segments = {
      {"Horizontal", {3, 10}, {60, 10}},
      {"Vertical", {20, 2}, {20, 45}},
      {"SinglePixel", {7, 7}, {7, 7}},
      {"Diagonal", {0, 0}, {47, 47}},
      {"AntiDiagonal", {50, 2}, {10, 42}},
      {"ShallowRising", {2, 40}, {61, 21}},
      {"ShallowFalling", {2, 3}, {61, 29}},
      {"SteepRising", {30, 46}, {41, 1}},
      {"SteepFalling", {12, 1}, {25, 46}},
      {"RightToLeft", {60, 30}, {5, 12}},
      {"BottomToTop", {33, 44}, {28, 3}},
      {"StartsLeftOfTheImage", {-4, 5}, {40, 30}},
      {"EndsBelowTheImage", {10, 10}, {30, 52}},
      {"CrossesTheWholeImage", {-3, -3}, {66, 50}},
      {"RunsAlongTheBottomRow", {-2, 47}, {65, 47}},
      {"WhollyOutside", {-5, -5}, {-2, 40}},
  };
  // Seeded segments with ends a few pixels around the image, in every direction.
  std::uint32_t state = 12345u;
  // Gives a number from lo to hi, both included, and the same sequence in each run. The shift
  // drops the low bits, which repeat with short periods in a generator modulo 2^32. The first call
  // leaves state at 87628868; shifted that is 342300, modulo 72 it is 12, so Seeded0 starts at x =
  // -4 + 12 = 8.
  const auto next = [&](int lo, int hi) {
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < 300; ++i) {
    segments.push_back({"Seeded" + std::to_string(i),
                        {next(-4, kWidth + 3), next(-4, kHeight + 3)},
                        {next(-4, kWidth + 3), next(-4, kHeight + 3)}});
  }
  return segments;
}

TEST(PlotLine, KeepsThePainterLinesEndsAndCourseToWithinOnePixel) {
  for (const Segment& s : Segments()) {
    SCOPED_TRACE(s.name);
    const QImage painted = PainterLine(s.from, s.to);
    const QImage plotted = PlottedLine(s.from, s.to);
    for (QPoint end : {s.from, s.to}) {
      // Only ends inside the image can be inked: EndsBelowTheImage has (10, 10) checked and (30,
      // 52) skipped.
      if (!QRect(0, 0, kWidth, kHeight).contains(end)) continue;
      EXPECT_TRUE(Inked(plotted, end.x(), end.y())) << "end " << end.x() << "," << end.y();
      EXPECT_TRUE(Inked(painted, end.x(), end.y())) << "end " << end.x() << "," << end.y();
    }
    // StrayPixel looks one way only, so it runs in both directions: here for extra plotted pixels,
    // below for parts of the painter's line that were not plotted.
    const QPoint plottedStray = StrayPixel(plotted, painted);
    EXPECT_EQ(plottedStray, QPoint(-1, -1)) << "plotted pixel far from the painter's line";
    const QPoint paintedStray = StrayPixel(painted, plotted);
    EXPECT_EQ(paintedStray, QPoint(-1, -1)) << "painter's pixel far from the plotted line";
  }
}

TEST(PlotLine, LeavesNoGapAndNoDoublePixelAlongTheMajorAxis) {
  for (const Segment& s : Segments()) {
    SCOPED_TRACE(s.name);
    const QImage plotted = PlottedLine(s.from, s.to);
    // An exact diagonal is not steep, so it is walked by columns.
    const bool steep = std::abs(s.to.y() - s.from.y()) > std::abs(s.to.x() - s.from.x());
    const int lo = steep ? std::min(s.from.y(), s.to.y()) : std::min(s.from.x(), s.to.x());
    const int hi = steep ? std::max(s.from.y(), s.to.y()) : std::max(s.from.x(), s.to.x());
    // The walk is cut to the image: CrossesTheWholeImage spans x from -3 to 66 and is checked from
    // 0 to 63. WhollyOutside is steep and still has rows 0 to 40 checked, each with a count of
    // zero.
    for (int major = std::max(lo, 0); major <= std::min(hi, (steep ? kHeight : kWidth) - 1);
         ++major) {
      int inked = 0;
      for (int minor = 0; minor < (steep ? kWidth : kHeight); ++minor) {
        inked += steep ? Inked(plotted, minor, major) : Inked(plotted, major, minor);
      }
      EXPECT_LE(inked, 1) << "at " << major;
    }
  }
}

struct FillCase {
  const char* name;
  QRect rect;
};

TEST(FillRect, FillsTheSamePixelsAsThePainter) {
  const FillCase cases[] = {
      {"Inside", QRect(QPoint(5, 6), QPoint(20, 30))},
      {"OnePixel", QRect(QPoint(9, 9), QPoint(9, 9))},
      {"OneRow", QRect(QPoint(0, 12), QPoint(63, 12))},
      {"PastEveryEdge", QRect(QPoint(-4, -4), QPoint(70, 52))},
      {"PastTheRightAndBottom", QRect(QPoint(40, 30), QPoint(66, 50))},
      {"WhollyOutside", QRect(QPoint(-10, 5), QPoint(-1, 20))},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    QImage painted = Blank();
    {
      QPainter painter(&painted);
      painter.fillRect(c.rect, QColor(kInk));
    }
    Raster filled(kWidth, kHeight, kBackground & 0xFFFFFF);
    // right() and bottom() of a QRect are the last column and row inside it, so FillRect gets
    // inclusive corners: "Inside" is 16 by 25 pixels.
    filled.FillRect(c.rect.left(), c.rect.top(), c.rect.right(), c.rect.bottom(), kInk & 0xFFFFFF);
    EXPECT_EQ(AsImage(filled), painted);
  }
}

// Distance of a pixel's centre from the segment.
double CentreDistance(int x, int y, QPoint from, QPoint to) {
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  const double px = x + 0.5 - from.x(), py = y + 0.5 - from.y();
  const double length2 = dx * dx + dy * dy;
  // The clamp keeps the nearest point on the segment, which makes the pen's ends round; a segment
  // of no length is measured from its one point. For pixel (20, 9) and "Horizontal", t is 17.5 /
  // 57 and the distance 0.5, well inside a pen of width 2.
  const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

// The pictures' outlines and scales are 2 pixels wide (4 on a 2x screen). Against the painter's
// aliased round-capped pen: the same pixels, but for a pixel whose centre lies within 1/64 pixel
// of the pen's edge, where the painter's fixed-point outline decides; and the pictures' own wide
// lines (boxes, scales, beam edges) are pinned exactly by the window and picture comparisons.
TEST(WideLine, FillsThePaintersPixelsUpToTiesOnTheEdge) {
  int ties = 0;
  for (int width : {2, 4}) {
    for (const Segment& s : Segments()) {
      SCOPED_TRACE(s.name + " width " + std::to_string(width));
      QImage painted = Blank();
      {
        QPainter painter(&painted);
        painter.setPen(QPen(QColor(kInk), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(s.from, s.to);
      }
      Raster drawn(kWidth, kHeight, kBackground & 0xFFFFFF);
      drawn.WideLine(s.from.x(), s.from.y(), s.to.x(), s.to.y(), width, kInk & 0xFFFFFF);
      const QImage image = AsImage(drawn);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (image.pixel(x, y) == painted.pixel(x, y)) continue;
          ++ties;
          // A differing pixel must lie on the pen's edge: for width 2, between 0.984375 and
          // 1.015625 from the segment.
          EXPECT_NEAR(CentreDistance(x, y, s.from, s.to), width / 2.0, 1.0 / 64) << x << "," << y;
        }
      }
    }
  }
  // The total over both widths and all segments is capped too, so the allowance for ties cannot
  // hide a steady difference along the edges.
  EXPECT_LE(ties, 10) << "of about 60,000 pixels drawn";
}

}  // namespace
}  // namespace scatrix
