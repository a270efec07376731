/*
 * Checks PlotLine and FillRect against QPainter by drawing the same shape on two small images and
 * comparing pixels. Lines may differ from the painter's by one pixel, so they are compared by
 * neighbourhood in both directions, while filled rectangles must match exactly. A second line test
 * looks at the plotted image alone and counts ink across the major axis. Many shapes reach past
 * the image edges, so clipping is covered too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "app/qt/image_surface.h"

namespace scatrix {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// qRgb sets alpha to 255, as does reading a pixel of a Format_RGB32 image, so the colours can be
// compared directly.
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

QImage PlottedLine(QPoint from, QPoint to) {
  QImage image = Blank();
  PlotLine(image, from, to, kInk);
  return image;
}

// Coordinates outside the image count as not inked. StrayPixel relies on this when it looks one
// pixel past an edge, where QImage::pixel must not be called.
bool Inked(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == kInk;
}

// A pixel of `image` inked with no inked pixel of `other` within one pixel, or (-1, -1).
QPoint StrayPixel(const QImage& image, const QImage& other) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == kBackground) continue;
      // A colour that is neither background nor ink, such as a blended edge, is reported at once,
      // whatever the other image holds.
      if (image.pixel(x, y) != kInk) return {x, y};
      bool near = false;
      for (int v = -1; v <= 1 && !near; ++v) {
        for (int u = -1; u <= 1 && !near; ++u) near = Inked(other, x + u, y + v);
      }
      if (!near) return {x, y};
    }
  }
  // No pixel has negative coordinates, so this value cannot be mistaken for a find.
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
  // A linear congruential generator that relies on unsigned wraparound. The shift drops the low
  // bits, which repeat with short periods, and both limits are included: next(-4, 67) picks from
  // 72 values.
  const auto next = [&](int lo, int hi) {
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < 300; ++i) {
    // Braced initialisers are evaluated left to right, so the four draws are taken in a fixed
    // order and each seeded name stands for the same segment on every run.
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
      // An end outside the image has no pixel to check.
      if (!QRect(0, 0, kWidth, kHeight).contains(end)) continue;
      EXPECT_TRUE(Inked(plotted, end.x(), end.y())) << "end " << end.x() << "," << end.y();
      EXPECT_TRUE(Inked(painted, end.x(), end.y())) << "end " << end.x() << "," << end.y();
    }
    // One direction alone is not enough: this call finds plotted pixels away from the painter's
    // line, and the swapped call below finds parts of the painter's line that the plot lacks.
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
    // The major axis is the one with the larger extent; a tie, as in Diagonal, counts as x.
    const bool steep = std::abs(s.to.y() - s.from.y()) > std::abs(s.to.x() - s.from.x());
    const int lo = steep ? std::min(s.from.y(), s.to.y()) : std::min(s.from.x(), s.to.x());
    const int hi = steep ? std::max(s.from.y(), s.to.y()) : std::max(s.from.x(), s.to.x());
    // The range is clipped to the image: EndsBelowTheImage runs from row 10 to 52 but is examined
    // only up to row 47.
    for (int major = std::max(lo, 0); major <= std::min(hi, (steep ? kHeight : kWidth) - 1);
         ++major) {
      int inked = 0;
      for (int minor = 0; minor < (steep ? kWidth : kHeight); ++minor) {
        // A steep line is counted across each row, any other down each column.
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

// QRect built from two points includes both corners, so OnePixel covers exactly one pixel and
// OneRow all 64 columns.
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
      // The inner scope ends the painter before the image is compared.
      QPainter painter(&painted);
      painter.fillRect(c.rect, QColor(kInk));
    }
    QImage filled = Blank();
    FillRect(filled, c.rect, kInk);
    EXPECT_EQ(filled, painted);
  }
}

}  // namespace
}  // namespace scatrix
