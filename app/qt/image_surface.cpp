#include "app/qt/image_surface.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include <QPainter>

#include "app/qt/fonts.h"
#include "core/form_layout.h"
#include "core/palette.h"

namespace scatrix {

namespace {

// Beyond every image: infinities become this, so the clipping arithmetic stays finite.
constexpr double kFar = 1e300;

double Tame(double v) {
  if (v == HUGE_VAL) return kFar;
  if (v == -HUGE_VAL) return -kFar;
  return v;
}

// The point where the line through (x1, y1) and (x2, y2) meets edge `edge` (0 left, 1 right,
// 2 top, 3 bottom) of [lo, hiX] x [lo, hiY]. The coordinate across the edge is the edge itself;
// the one along it is taken from the endpoint nearer the edge, so an endpoint at 1e300 does not
// wipe out the digits of the other.
void PointOnEdge(int edge, double x1, double y1, double x2, double y2, double lo, double hiX,
                 double hiY, double& x, double& y) {
  if (edge < 2) {
    x = edge == 0 ? lo : hiX;
    const bool first = std::fabs(x - x1) <= std::fabs(x - x2);
    y = (first ? y1 : y2) + (x - (first ? x1 : x2)) * ((y2 - y1) / (x2 - x1));
  } else {
    y = edge == 2 ? lo : hiY;
    const bool first = std::fabs(y - y1) <= std::fabs(y - y2);
    x = (first ? x1 : x2) + (y - (first ? y1 : y2)) * ((x2 - x1) / (y2 - y1));
  }
}

// Cuts the segment to [lo, hiX] x [lo, hiY] (Liang-Barsky, in double); false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double lo, double hiX,
                 double hiY) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  int edge0 = -1;
  int edge1 = -1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo, hiX - x1, y1 - lo, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      if (r > t0) {
        t0 = r;
        edge0 = i;
      }
    } else {
      if (r < t0) return false;
      if (r < t1) {
        t1 = r;
        edge1 = i;
      }
    }
  }
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (edge0 >= 0) PointOnEdge(edge0, x1, y1, x2, y2, lo, hiX, hiY, ax, ay);
  if (edge1 >= 0) PointOnEdge(edge1, x1, y1, x2, y2, lo, hiX, hiY, bx, by);
  // Whatever rounding did, the ends stay inside the clip box, so they convert to int safely.
  x1 = std::clamp(ax, lo, hiX);
  y1 = std::clamp(ay, lo, hiY);
  x2 = std::clamp(bx, lo, hiX);
  y2 = std::clamp(by, lo, hiY);
  return true;
}

int ToPixel(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

SurfaceLook PictureLook(int picture) {
  const layout::Picture& row = layout::PictureAt(picture);
  const layout::PixelRect outer = layout::ToPixels(row.twips);
  SurfaceLook look;
  look.outer = QRect(outer.left, outer.top, outer.width, outer.height);
  look.border = layout::kPictureBorder;
  look.userLeft = row.userLeft;
  look.userTop = row.userTop;
  look.userWidth = row.userWidth;
  look.userHeight = row.userHeight;
  look.background = QColor(QRgb(row.background));
  look.textColour = QColor(QRgb(row.textColour));
  look.font = DesignFont(row.face, row.points);
  return look;
}

QRgb PaletteRgb(int index) { return 0xFF000000u | kPaletteRgb[static_cast<std::size_t>(index & 15)]; }

QColor PaletteColour(int index) { return QColor(PaletteRgb(index)); }

void PlotLine(QImage& image, QPoint from, QPoint to, QRgb colour) {
  const unsigned width = static_cast<unsigned>(image.width());
  const unsigned height = static_cast<unsigned>(image.height());
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto plot = [&](int x, int y) {
    if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height) {
      reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
    }
  };
  const bool steep = std::abs(to.y() - from.y()) > std::abs(to.x() - from.x());
  // Walk the major axis upwards; the minor coordinate is floor(exact value), held as a quotient
  // and a remainder in [0, span), which rounds the way the raster engine's cosmetic pen does.
  int major0 = steep ? from.y() : from.x(), minor0 = steep ? from.x() : from.y();
  int major1 = steep ? to.y() : to.x(), minor1 = steep ? to.x() : to.y();
  if (major0 > major1) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const int span = major1 - major0;
  const int rise = minor1 - minor0;
  int minor = minor0;
  int remainder = 0;
  for (int major = major0; major <= major1; ++major) {
    if (steep) {
      plot(minor, major);
    } else {
      plot(major, minor);
    }
    remainder += rise;
    if (remainder >= span && rise > 0) {
      remainder -= span;
      ++minor;
    } else if (remainder < 0) {
      remainder += span;
      --minor;
    }
  }
}

void FillRect(QImage& image, const QRect& rect, QRgb colour) {
  const QRect cut = rect.intersected(image.rect());
  if (cut.isEmpty()) return;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = cut.top(); y <= cut.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
    std::fill(row + cut.left(), row + cut.right() + 1, colour);
  }
}

ImageSurface::ImageSurface(const SurfaceLook& look)
    : image_(look.Inner().size(), QImage::Format_RGB32),
      look_(look),
      scaleX_(look.Inner().width() / look.userWidth),
      scaleY_(look.Inner().height() / look.userHeight) {
  image_.fill(look_.background);
}

void ImageSurface::Line(float x1, float y1, float x2, float y2, int colour) {
  double a = Tame(PixelX(x1)), b = Tame(PixelY(y1)), c = Tame(PixelX(x2)), d = Tame(PixelY(y2));
  if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return;
  // A margin beyond the image keeps wide lines and their caps whole at the edge.
  const double margin = lineWidth_ + 2;
  if (!ClipSegment(a, b, c, d, -margin, image_.width() + margin, image_.height() + margin)) return;
  const QPoint from(ToPixel(a), ToPixel(b));
  const QPoint to(ToPixel(c), ToPixel(d));
  if (lineWidth_ <= 1) {
    PlotLine(image_, from, to, PaletteRgb(colour));
  } else {
    QPainter painter(&image_);
    painter.setPen(QPen(PaletteColour(colour), lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
  }
  dirty_ = true;
}

void ImageSurface::Box(float x1, float y1, float x2, float y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x2, y1, x2, y2, colour);
  Line(x2, y2, x1, y2, colour);
  Line(x1, y2, x1, y1, colour);
}

void ImageSurface::FilledBox(float x1, float y1, float x2, float y2, int colour) {
  double a = PixelX(x1), b = PixelY(y1), c = PixelX(x2), d = PixelY(y2);
  if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return;
  // An axis-parallel box clips exactly by clamping each edge just beyond the image.
  const double margin = lineWidth_ + 2;
  auto clampX = [&](double v) { return std::clamp(v, -margin, image_.width() + margin); };
  auto clampY = [&](double v) { return std::clamp(v, -margin, image_.height() + margin); };
  a = clampX(a);
  c = clampX(c);
  b = clampY(b);
  d = clampY(d);
  const QRect rect(QPoint(ToPixel(std::min(a, c)), ToPixel(std::min(b, d))),
                   QPoint(ToPixel(std::max(a, c)), ToPixel(std::max(b, d))));
  FillRect(image_, rect, PaletteRgb(colour));
  dirty_ = true;
  if (lineWidth_ > 1) Box(x1, y1, x2, y2, colour);
}

void ImageSurface::SetLineWidth(int pixels) { lineWidth_ = std::max(1, pixels); }

void ImageSurface::Text(float x, float y, std::string_view text) {
  const double a = PixelX(x), b = PixelY(y);
  // Text that starts this far off the image cannot reach it.
  constexpr double kReach = 1e5;
  if (!(std::fabs(a) < kReach && std::fabs(b) < kReach)) return;
  QPainter painter(&image_);
  painter.setFont(look_.font);
  painter.setPen(look_.textColour);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(look_.font);
  painter.drawText(QPoint(ToPixel(a), ToPixel(b) + metrics.ascent()), s);
  dirty_ = true;
}

void ImageSurface::Clear() {
  image_.fill(look_.background);
  dirty_ = true;
}

}  // namespace scatrix
