#include "core/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/clip_line.h"
#include "core/palette.h"
#include "core/window_colours.h"

namespace scatrix {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// floor(v) as an int, for |v| < 2^31: the truncation, one less when it rounded up.
int ToPixel(double v) {
  const int truncated = static_cast<int>(v);
  return truncated - (static_cast<double>(truncated) > v ? 1 : 0);
}

// Floor and ceiling of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Writes `count` pixels from `p` on, `step` apart along the major axis, moving `carry` along
// the minor axis (forwards for kDirection 1, backwards for -1) whenever the remainder, kept in
// [0, span), leaves that range. `rise` is the minor axis's change per span, 0 < |rise| <= span.
template <int kDirection>
void Walk(std::uint32_t* p, std::ptrdiff_t step, std::ptrdiff_t carry, std::int64_t count,
          int remainder, int rise, int span, std::uint32_t pixel) {
  for (; count > 0; --count) {
    *p = pixel;
    p += step;
    if constexpr (kDirection > 0) {
      remainder += rise;
      const bool over = remainder >= span;
      remainder -= over ? span : 0;
      p += over ? carry : 0;
    } else {
      remainder += rise;
      const bool under = remainder < 0;
      remainder += under ? span : 0;
      p -= under ? carry : 0;
    }
  }
}

// Writes `count` pixels `step` apart from `p` on.
void Run(std::uint32_t* p, std::ptrdiff_t step, std::int64_t count, std::uint32_t pixel) {
  if (step == 1) {
    std::fill_n(p, count, pixel);
    return;
  }
  for (; count >= 4; count -= 4, p += 4 * step) {
    p[0] = pixel;
    p[step] = pixel;
    p[2 * step] = pixel;
    p[3 * step] = pixel;
  }
  for (; count > 0; --count, p += step) *p = pixel;
}

}  // namespace

Raster::Raster(int width, int height, std::uint32_t rgb)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, kOpaque | rgb) {}

void Raster::Fill(std::uint32_t rgb) { std::fill(pixels_.begin(), pixels_.end(), kOpaque | rgb); }

void Raster::PlotLine(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  const std::uint32_t pixel = kOpaque | rgb;
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  // Walk the major axis upwards: pixel i of 0 .. span lies at major0 + i, minor0 +
  // floor(i * rise / span), the floor of the exact minor coordinate.
  int major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
  int major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
  if (major0 > major1) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const int span = major1 - major0;
  const int rise = minor1 - minor0;
  const std::int64_t majorSize = steep ? height_ : width_;
  const std::int64_t minorSize = steep ? width_ : height_;
  // The pixels on the image are one run of i: clip it to the major axis's extent, then to the
  // steps whose minor coordinate lies on the image (the minor coordinate is monotonic in i).
  std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{major0});
  std::int64_t last = std::min<std::int64_t>(span, majorSize - 1 - major0);
  if (rise == 0) {
    if (minor0 < 0 || minor0 >= minorSize) return;
  } else if (rise > 0) {
    // minor0 + floor(i * rise / span) in [0, minorSize)
    first = std::max(first, CeilDiv(-std::int64_t{minor0} * span, rise));
    last = std::min(last, FloorDiv((minorSize - minor0) * span - 1, rise));
  } else {
    // minor0 - ceil(i * fall / span) in [0, minorSize)
    const std::int64_t fall = -std::int64_t{rise};
    first = std::max(first, FloorDiv((minor0 - minorSize) * span, fall) + 1);
    last = std::min(last, FloorDiv(std::int64_t{minor0} * span, fall));
  }
  if (first > last) return;
  // The minor coordinate and the remainder at the first pixel on the image.
  std::int64_t quotient = 0;
  int remainder = 0;
  if (span > 0) {
    quotient = FloorDiv(first * rise, span);
    remainder = static_cast<int>(first * rise - quotient * span);
  }
  const int major = static_cast<int>(major0 + first);
  const int minor = static_cast<int>(minor0 + quotient);
  std::uint32_t* p = steep ? Row(major) + minor : Row(minor) + major;
  const std::ptrdiff_t step = steep ? width_ : 1;
  const std::ptrdiff_t carry = steep ? 1 : width_;
  const std::int64_t count = last - first + 1;
  const int fall = rise < 0 ? -rise : rise;
  if (rise == 0) {
    Run(p, step, count, pixel);
  } else if (2 * std::int64_t{fall} > span) {
    // Runs of one or two pixels: one pixel at a time.
    if (rise > 0) {
      Walk<1>(p, step, carry, count, remainder, rise, span, pixel);
    } else {
      Walk<-1>(p, step, carry, count, remainder, rise, span, pixel);
    }
  } else {
    // Runs along the major axis at one minor coordinate each. The k-th change of the minor
    // coordinate (k = 1 .. fall) comes at i = ceil(k * span / rise) going up, at
    // floor((k - 1) * span / fall) + 1 going down: floor((k * span + offset) / fall) either way.
    const std::int64_t offset = rise > 0 ? fall - 1 : fall - std::int64_t{span};
    const std::int64_t k = (quotient < 0 ? -quotient : quotient) + 1;
    const std::int64_t numerator = k * span + offset;
    std::int64_t next = numerator / fall;
    std::int64_t excess = numerator % fall;
    const std::int64_t whole = span / fall, part = span % fall;
    const std::ptrdiff_t shift = rise > 0 ? carry : -carry;
    std::int64_t i = first;
    for (;;) {
      const std::int64_t end = std::min(next, last + 1);
      Run(p, step, end - i, pixel);
      if (end > last) break;
      p += (end - i) * step + shift;
      i = end;
      next += whole;
      excess += part;
      if (excess >= fall) {
        excess -= fall;
        ++next;
      }
    }
  }
}

void Raster::WideLine(double x0, double y0, double x1, double y1, double width,
                      std::uint32_t rgb) {
  const std::uint32_t pixel = kOpaque | rgb;
  const double r = width / 2.0;
  const double r2 = r * r;
  // The pen's outline as a stroker gives it: a disc round each end and the band between them,
  // whose corners lie on a grid of 1/64 pixel.
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A wide pen draws nothing for a line of no length.
  if (!(length > 0.0)) return;
  double band[4][2] = {};
  {
    const double nx = -dy / length * r, ny = dx / length * r;
    const double corners[4][2] = {
        {x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 2; ++k) band[i][k] = std::round(corners[i][k] * 64.0) / 64.0;
    }
  }
  // Band edge i runs from corner i to corner i + 1; a point's side of it is
  // ex * (sy - py) - ey * (sx - px), of which the first product is the same along a row.
  double px[4], py[4], ex[4], ey[4];
  for (int i = 0; i < 4; ++i) {
    const double* p = band[i];
    const double* q = band[(i + 1) % 4];
    px[i] = p[0];
    py[i] = p[1];
    ex[i] = q[0] - p[0];
    ey[i] = q[1] - p[1];
  }
  // Each pixel is sampled just above and left of its centre, which settles a centre lying
  // exactly on the outline the way the scan converters of the toolkits do.
  constexpr double kLeft = 1e-6;
  constexpr double kUp = 1e-4;
  const int top = std::max(0, ToPixel(std::min(y0, y1) - r));
  const int bottom = std::min(height_ - 1, ToPixel(std::max(y0, y1) + r));
  for (int y = top; y <= bottom; ++y) {
    const double sy = y + 0.5 - kUp;
    // The part of the segment within r of this row, widened by r, bounds the row's pixels.
    double t0 = 0.0, t1 = 1.0;
    if (dy != 0.0) {
      const double ta = (sy - r - y0) / dy, tb = (sy + r - y0) / dy;
      t0 = std::max(0.0, std::min(ta, tb));
      t1 = std::min(1.0, std::max(ta, tb));
      if (t0 > t1) t0 = t1 = (std::fabs(sy - y0) < std::fabs(sy - y1) ? 0.0 : 1.0);
    }
    const double xa = x0 + t0 * dx, xb = x0 + t1 * dx;
    const int left = std::max(0, ToPixel(std::min(xa, xb) - r) - 1);
    const int right = std::min(width_ - 1, ToPixel(std::max(xa, xb) + r) + 1);
    // A sample (sx, sy) lies in the disc round (cx, cy) when (sx - cx)^2 + (sy - cy)^2 < r2; a
    // row whose (sy - cy)^2 alone reaches r2 has no pixel in it.
    const double ey0 = sy - y0, ey1 = sy - y1;
    const double across0 = ey0 * ey0, across1 = ey1 * ey1;
    const bool disc0 = across0 < r2, disc1 = across1 < r2;
    double rowSide[4];
    for (int i = 0; i < 4; ++i) rowSide[i] = ex[i] * (sy - py[i]);
    std::uint32_t* row = Row(y);
    for (int x = left; x <= right; ++x) {
      const double sx = x + 0.5 - kLeft;
      // In the band: strictly on one side of all four edges.
      const double s0 = rowSide[0] - ey[0] * (sx - px[0]);
      const double s1 = rowSide[1] - ey[1] * (sx - px[1]);
      const double s2 = rowSide[2] - ey[2] * (sx - px[2]);
      const double s3 = rowSide[3] - ey[3] * (sx - px[3]);
      bool inside = ((s0 > 0.0) & (s1 > 0.0) & (s2 > 0.0) & (s3 > 0.0)) |
                    ((s0 < 0.0) & (s1 < 0.0) & (s2 < 0.0) & (s3 < 0.0));
      if (disc0) {
        const double e = sx - x0;
        inside |= e * e + across0 < r2;
      }
      if (disc1) {
        const double e = sx - x1;
        inside |= e * e + across1 < r2;
      }
      row[x] = inside ? pixel : row[x];
    }
  }
}

void Raster::FillRect(int left, int top, int right, int bottom, std::uint32_t rgb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right) return;
  for (int y = top; y <= bottom; ++y) {
    std::uint32_t* row = Row(y);
    std::fill(row + left, row + right + 1, kOpaque | rgb);
  }
}

void Raster::Blit(const Raster& source, int x, int y) {
  const int left = std::max(0, -x);
  const int right = std::min(source.Width(), width_ - x);
  if (left >= right) return;
  for (int v = std::max(0, -y); v < std::min(source.Height(), height_ - y); ++v) {
    std::copy(source.Row(v) + left, source.Row(v) + right, Row(y + v) + x + left);
  }
}

int DeviceEdge(int pixel, double scale) { return static_cast<int>(std::lround(pixel * scale)); }

std::array<BorderSide, 8> SunkenBorder(const layout::PixelRect& outer, double scale) {
  namespace c = window_colour;
  const auto edge = [scale](int pixel) { return DeviceEdge(pixel, scale); };
  std::array<BorderSide, 8> sides{};
  const auto ring = [&](int inset, std::uint32_t topLeft, std::uint32_t bottomRight) {
    // The ring's first and last device pixel on each side of the box.
    const int l0 = edge(outer.left + inset), l1 = edge(outer.left + inset + 1) - 1;
    const int t0 = edge(outer.top + inset), t1 = edge(outer.top + inset + 1) - 1;
    const int r0 = edge(outer.Right() - inset - 1), r1 = edge(outer.Right() - inset) - 1;
    const int b0 = edge(outer.Bottom() - inset - 1), b1 = edge(outer.Bottom() - inset) - 1;
    BorderSide* side = &sides[4 * static_cast<std::size_t>(inset)];
    side[0] = {l0, t0, r1, t1, topLeft};
    side[1] = {l0, t0, l1, b1, topLeft};
    side[2] = {l0, b0, r1, b1, bottomRight};
    side[3] = {r0, t0, r1, b1, bottomRight};
  };
  ring(0, c::kBevelShadow, c::kBevelLight);
  ring(1, c::kBevelDark, c::kBevelMidlight);
  return sides;
}

void DrawSunkenBorder(Raster& raster, const layout::PixelRect& outer, double scale) {
  for (const BorderSide& side : SunkenBorder(outer, scale)) {
    raster.FillRect(side.left, side.top, side.right, side.bottom, side.rgb);
  }
}

std::uint32_t PaletteArgb(int index) {
  return kOpaque | kPaletteRgb[static_cast<std::size_t>(index & (kPaletteSize - 1))];
}

RasterSurface::RasterSurface(const layout::Picture& picture, double scale)
    : picture_(picture),
      scale_(scale > 0.0 ? scale : 1.0),
      raster_(DeviceEdge(Inner().Right(), scale_) - DeviceEdge(Inner().left, scale_),
              DeviceEdge(Inner().Bottom(), scale_) - DeviceEdge(Inner().top, scale_),
              picture.background),
      innerWidth_(Inner().width),
      innerHeight_(Inner().height),
      scaleX_(innerWidth_ / picture.userWidth),
      scaleY_(innerHeight_ / picture.userHeight) {}

layout::PixelRect RasterSurface::Inner() const {
  const layout::PixelRect outer = Outer();
  const int b = layout::kPictureBorder;
  return {outer.left + b, outer.top + b, outer.width - 2 * b, outer.height - 2 * b};
}

int RasterSurface::DeviceLineWidth() const {
  return std::max(1, static_cast<int>(std::lround(lineWidth_ * scale_)));
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, int colour) {
  double a = PixelX(x1), b = PixelY(y1), c = PixelX(x2), d = PixelY(y2);
  // A margin beyond the drawing area keeps wide lines and their caps whole at the edge.
  const double margin = lineWidth_ + 2;
  if (!ClipLine(a, b, c, d, {-margin, -margin, innerWidth_ + margin, innerHeight_ + margin})) {
    return;
  }
  dirty_ = true;
  if (scale_ == 1.0 && lineWidth_ == 1) {
    // The window pixels holding the ends are the device pixels.
    raster_.PlotLine(ToPixel(a), ToPixel(b), ToPixel(c), ToPixel(d), PaletteArgb(colour));
    return;
  }
  // The ends in window pixels; a line of odd width runs through the pixels' centres, one of
  // even width along their corners, so each device scale draws the same line.
  const double centre = lineWidth_ % 2 == 1 ? 0.5 : 0.0;
  const double ax = (ToPixel(a) + centre) * scale_, ay = (ToPixel(b) + centre) * scale_;
  const double bx = (ToPixel(c) + centre) * scale_, by = (ToPixel(d) + centre) * scale_;
  const int width = DeviceLineWidth();
  if (width <= 1) {
    raster_.PlotLine(ToPixel(ax), ToPixel(ay), ToPixel(bx), ToPixel(by), PaletteArgb(colour));
  } else {
    raster_.WideLine(ax, ay, bx, by, width, PaletteArgb(colour));
  }
}

void RasterSurface::Box(float x1, float y1, float x2, float y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x2, y1, x2, y2, colour);
  Line(x2, y2, x1, y2, colour);
  Line(x1, y2, x1, y1, colour);
}

void RasterSurface::FilledBox(float x1, float y1, float x2, float y2, int colour) {
  double a = PixelX(x1), b = PixelY(y1), c = PixelX(x2), d = PixelY(y2);
  if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return;
  // An axis-parallel box clips exactly by clamping each edge just beyond the drawing area.
  const double margin = lineWidth_ + 2;
  auto clampX = [&](double v) { return std::clamp(v, -margin, innerWidth_ + margin); };
  auto clampY = [&](double v) { return std::clamp(v, -margin, innerHeight_ + margin); };
  a = clampX(a);
  c = clampX(c);
  b = clampY(b);
  d = clampY(d);
  // The window pixels from the one holding the smaller edge to the one holding the larger,
  // both included, and the device pixels that cover them.
  const auto device = [&](int pixel) { return static_cast<int>(std::lround(pixel * scale_)); };
  raster_.FillRect(device(ToPixel(std::min(a, c))), device(ToPixel(std::min(b, d))),
                   device(ToPixel(std::max(a, c)) + 1) - 1, device(ToPixel(std::max(b, d)) + 1) - 1,
                   PaletteArgb(colour));
  dirty_ = true;
  if (lineWidth_ > 1) Box(x1, y1, x2, y2, colour);
}

void RasterSurface::SetLineWidth(int pixels) { lineWidth_ = std::max(1, pixels); }

void RasterSurface::Text(float x, float y, std::string_view text) {
  const double a = PixelX(x), b = PixelY(y);
  // Text that starts this far off the image cannot reach it.
  constexpr double kReach = 1e5;
  if (!(std::fabs(a) < kReach && std::fabs(b) < kReach)) return;
  DrawText(ToPixel(a), ToPixel(b), text);
  dirty_ = true;
}

void RasterSurface::Clear() {
  raster_.Fill(picture_.background);
  dirty_ = true;
}

Raster ComposePictures(const RasterSurface& plan, const RasterSurface& side,
                       const RasterSurface& chart) {
  const double scale = plan.Scale();
  Raster page(DeviceEdge(layout::kClientWidth, scale), DeviceEdge(layout::kClientHeight, scale),
              window_colour::kFace);
  for (const RasterSurface* surface : {&plan, &side, &chart}) {
    DrawSunkenBorder(page, surface->Outer(), scale);
    const layout::PixelRect inner = surface->Inner();
    page.Blit(surface->Pixels(), DeviceEdge(inner.left, scale), DeviceEdge(inner.top, scale));
  }
  return page;
}

}  // namespace scatrix
