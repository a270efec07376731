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

// Each pixel is sampled just above and left of its centre, which settles a centre lying
// exactly on a wide pen's outline the way the scan converters of the toolkits do.
constexpr double kSampleLeft = 1e-6;
constexpr double kSampleUp = 1e-4;

double SampleX(int x) { return x + 0.5 - kSampleLeft; }
double SampleY(int y) { return y + 0.5 - kSampleUp; }

// floor(v) for v clamped to [-2, size + 2]: beyond that range every bound of a wide line's
// rows and columns falls off the image alike.
int ClampedPixel(double v, int size) {
  return ToPixel(std::clamp(v, -2.0, static_cast<double>(size) + 2.0));
}

// The first x of [lo, hi] at which `holds` is true, hi + 1 if there is none, for a predicate
// that is false up to some x and true from there on, searched outwards from `guess`.
template <class Holds>
[[gnu::noinline]] int SearchFirstHolding(int lo, int hi, int guess, const Holds& holds) {
  // holds(f) is false and holds(t) true, lo - 1 and hi + 1 standing for the ends beyond.
  int f = lo - 1, t = hi + 1;
  bool down = true;
  if (guess <= hi) {
    if (holds(guess)) {
      t = guess;
    } else {
      f = guess;
      down = false;
    }
  }
  for (int step = 1; t - f > 1; step *= 2) {
    const int x = down ? std::max(f + 1, t - step) : std::min(t - 1, f + step);
    const bool h = holds(x);
    (h ? t : f) = x;
    if (h != down) break;
  }
  while (t - f > 1) {
    const int x = f + (t - f) / 2;
    (holds(x) ? t : f) = x;
  }
  return t;
}

// SearchFirstHolding for 0 <= lo, settled by two tests when the guess, rounded down, is the
// answer.
template <class Holds>
int FirstHolding(int lo, int hi, double guess, const Holds& holds) {
  const int g = !(guess > lo) ? lo : !(guess < hi + 1.0) ? hi + 1 : static_cast<int>(guess);
  const bool before = holds(g - 1), at = holds(g);
  if (((g == lo) | !before) & ((g > hi) | at)) return g;
  return SearchFirstHolding(lo, hi, g, holds);
}

// The pixels first .. last of a row; empty when first > last.
struct Span {
  int first, last;
  bool Empty() const { return first > last; }
};

// An edge of a wide line's band, from (px, py) along (ex, ey). A sample lies on its negative
// side when ex * (sy - py) < ey * (sx - px), on its positive side when greater (the rounded
// difference of the two has the sign of the exact one). Each product changes monotonically
// with its sample coordinate, each rounded step being monotonic; so along a row an edge with
// ey > 0 has its negative side from some pixel on, one with ey < 0 up to some pixel.
struct BandEdge {
  double px, py, ex, ey;
  // The first pixel past the row's sample at which the two products meet, about.
  double crossing, slope;

  double RowTerm(double sy) const { return ex * (sy - py); }
  double ColumnTerm(int x) const { return ey * (SampleX(x) - px); }
  double Guess(double sy) const { return crossing + (sy - py) * slope; }
  // True when every pixel of the box has its sample on the negative side: the row term's
  // largest value over the box lies in its top or bottom row, the column term's smallest in
  // its left or right column.
  bool NegativeOver(int left, int right, int top, int bottom) const {
    return RowTerm(SampleY(ex > 0.0 ? bottom : top)) < ColumnTerm(ey > 0.0 ? left : right);
  }
};

// The edges that bound a row's band pixels on one side of them all: those whose side turns
// to it along the row (from its first pixel on), those whose side it is up to its last pixel,
// and those along the row (ey = 0), on it everywhere or nowhere.
struct EdgeRoles {
  int first[4], last[4], along[4];
  int firsts = 0, lasts = 0, alongs = 0;
};

EdgeRoles Roles(const BandEdge (&edges)[4], int sign) {
  EdgeRoles roles;
  for (int i = 0; i < 4; ++i) {
    if (edges[i].ey == 0.0) {
      roles.along[roles.alongs++] = i;
    } else if ((edges[i].ey > 0.0) == (sign < 0)) {
      roles.first[roles.firsts++] = i;
    } else {
      roles.last[roles.lasts++] = i;
    }
  }
  return roles;
}

// The pixels of the window in the row sampled at sy on the negative (kSign -1) or positive
// (1) side of all four edges. Each edge bounds them from one end, so they are one run; each
// bound is found from where the edge crosses the row and settled by the terms themselves.
template <int kSign>
Span BandRun(const BandEdge (&edges)[4], const EdgeRoles& roles, double sy, Span window) {
  const auto on = [](double row, double column) {
    return kSign < 0 ? row < column : row > column;
  };
  for (int k = 0; k < roles.alongs; ++k) {
    if (!on(edges[roles.along[k]].RowTerm(sy), 0.0)) return {0, -1};
  }
  Span s = window;
  for (int k = 0; k < roles.firsts; ++k) {
    const BandEdge& e = edges[roles.first[k]];
    const double row = e.RowTerm(sy);
    s.first = std::max(s.first, FirstHolding(window.first, window.last, e.Guess(sy),
                                             [&](int x) { return on(row, e.ColumnTerm(x)); }));
  }
  for (int k = 0; k < roles.lasts; ++k) {
    const BandEdge& e = edges[roles.last[k]];
    const double row = e.RowTerm(sy);
    s.last = std::min(s.last, FirstHolding(window.first, window.last, e.Guess(sy),
                                           [&](int x) { return !on(row, e.ColumnTerm(x)); }) -
                                  1);
  }
  return s;
}

// The pixels of the window whose sample x gives (sx - cx)^2 + across < r2. The square falls up
// to the first sample at or right of cx and rises from there, so the pixels are one run,
// bounded by a search on each side of that sample.
Span DiscSpan(double cx, double across, double r2, Span window) {
  const auto inside = [&](int x) {
    const double e = SampleX(x) - cx;
    return e * e + across < r2;
  };
  const int split = FirstHolding(window.first, window.last, cx + 0.5 + kSampleLeft,
                                 [&](int x) { return SampleX(x) >= cx; });
  const double half = std::sqrt(r2 - across);
  const int first = FirstHolding(window.first, split - 1, cx - half + 0.5 + kSampleLeft, inside);
  const int last = FirstHolding(split, window.last, cx + half + 0.5 + kSampleLeft,
                                [&](int x) { return !inside(x); });
  return {first, last - 1};
}

// Where a band edge's test `row term < column term`, equal to kInside, turns true along a row:
// the first x of [-1, limit] where it holds, limit + 1 where it holds nowhere. From row to row
// the row term moves monotonically, and with it the boundary, in kDirection; each row then
// costs a test or two of pixels beside it.
template <bool kInside, int kDirection>
struct EdgeWalker {
  const BandEdge& e;
  int limit;
  int x = 0;
  // The column terms at x and x + 1 going right, at x - 1 and x - 2 going left.
  double near = 0.0, beyond = 0.0;

  bool Holds(double row, double column) const { return (row < column) == kInside; }
  void Settle(double row, double sy) {
    x = FirstHolding(-1, limit, e.Guess(sy), [&](int v) { return Holds(row, e.ColumnTerm(v)); });
    near = e.ColumnTerm(kDirection > 0 ? x : x - 1);
    beyond = e.ColumnTerm(kDirection > 0 ? x + 1 : x - 2);
  }
  void Step(double row, double sy) {
    if constexpr (kDirection > 0) {
      const bool move = (x <= limit) & !Holds(row, near);
      x += move;
      near = move ? beyond : near;
      beyond = e.ColumnTerm(x + 1);
      if ((x <= limit) & !Holds(row, near)) Settle(row, sy);
    } else {
      const bool move = (x > -1) & Holds(row, near);
      x -= move;
      near = move ? beyond : near;
      beyond = e.ColumnTerm(x - 2);
      if ((x > -1) & Holds(row, near)) Settle(row, sy);
    }
  }
};

// A line `width` pixels wide with round caps drawn into a raster (Raster::WideLine): the
// pen's outline as a stroker gives it, a disc round each end and the band between them, whose
// corners lie on a grid of 1/64 pixel; and for each row the pixels of the part of the segment
// within r of it, widened by r and a pixel, that have their sample in it.
class WidePen {
 public:
  WidePen(Raster& raster, double x0, double y0, double x1, double y1, double width,
          std::uint32_t pixel)
      : raster_(raster), x0_(x0), y0_(y0), x1_(x1), y1_(y1), dx_(x1 - x0), dy_(y1 - y0),
        r_(width / 2.0), r2_(r_ * r_), pixel_(pixel) {}

  void Draw() {
    const double length = std::sqrt(dx_ * dx_ + dy_ * dy_);
    // A wide pen draws nothing for a line of no length.
    if (!(length > 0.0)) return;
    double band[4][2] = {};
    const double nx = -dy_ / length * r_, ny = dx_ / length * r_;
    const double corners[4][2] = {{x0_ + nx, y0_ + ny},
                                  {x1_ + nx, y1_ + ny},
                                  {x1_ - nx, y1_ - ny},
                                  {x0_ - nx, y0_ - ny}};
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 2; ++k) band[i][k] = std::round(corners[i][k] * 64.0) / 64.0;
    }
    for (int i = 0; i < 4; ++i) {
      const double* p = band[i];
      const double* q = band[(i + 1) % 4];
      BandEdge& e = edges_[i];
      e = {p[0], p[1], q[0] - p[0], q[1] - p[1], 0.0, 0.0};
      // The column term meets the row term at sx = px + (sy - py) * ex / ey.
      if (e.ey != 0.0) {
        e.crossing = e.px + 0.5 + kSampleLeft;
        e.slope = e.ex / e.ey;
      }
    }
    inside_ = Roles(edges_, -1);
    outside_ = Roles(edges_, 1);
    top_ = std::max(0, ClampedPixel(std::min(y0_, y1_) - r_, raster_.Height()));
    bottom_ = std::min(raster_.Height() - 1, ClampedPixel(std::max(y0_, y1_) + r_, raster_.Height()));
    // The band is the negative side of its four edges. The side edges, 0 and 2, cross the rows
    // from opposite sides unless the line runs (almost) along a row; ends beyond 2^30 are left
    // to the general rows, whose pixel bounds are clamped.
    constexpr double kReach = 1073741824.0;
    const bool reach = std::fabs(x0_) < kReach && std::fabs(y0_) < kReach &&
                       std::fabs(x1_) < kReach && std::fabs(y1_) < kReach;
    if (!reach || edges_[0].ey == 0.0 || edges_[2].ey == 0.0 ||
        (edges_[0].ey > 0.0) == (edges_[2].ey > 0.0)) {
      for (int y = top_; y <= bottom_; ++y) GeneralRow(y);
      return;
    }
    const int first = edges_[0].ey > 0.0 ? 0 : 2, last = 2 - first;
    const bool firstRight = edges_[first].ex > 0.0, lastRight = edges_[last].ex < 0.0;
    if (firstRight) {
      lastRight ? SideRows<1, 1>(first, last) : SideRows<1, -1>(first, last);
    } else {
      lastRight ? SideRows<-1, 1>(first, last) : SideRows<-1, -1>(first, last);
    }
  }

 private:
  void Fill(int y, Span s) {
    if (!s.Empty()) std::fill(raster_.Row(y) + s.first, raster_.Row(y) + s.last + 1, pixel_);
  }

  // The part of the segment within r of the row sampled at sy, widened by r, bounds the row's
  // pixels.
  Span Window(double sy) const {
    double t0 = 0.0, t1 = 1.0;
    if (dy_ != 0.0) {
      const double ta = (sy - r_ - y0_) / dy_, tb = (sy + r_ - y0_) / dy_;
      t0 = std::max(0.0, std::min(ta, tb));
      t1 = std::min(1.0, std::max(ta, tb));
      if (t0 > t1) t0 = t1 = (std::fabs(sy - y0_) < std::fabs(sy - y1_) ? 0.0 : 1.0);
    }
    const double xa = x0_ + t0 * dx_, xb = x0_ + t1 * dx_;
    const int width = raster_.Width();
    return {std::max(0, ClampedPixel(std::min(xa, xb) - r_, width) - 1),
            std::min(width - 1, ClampedPixel(std::max(xa, xb) + r_, width) + 1)};
  }

  // Any row: its window, the band's run in it and the discs'.
  void GeneralRow(int y) {
    const double sy = SampleY(y);
    const Span window = Window(sy);
    if (window.Empty()) return;
    // A row with pixels on the negative side of all four edges has none on the positive side:
    // each edge's pixels on the one are the complement of those on the other, and the bounds
    // then leave no pixel between them.
    Span s = BandRun<-1>(edges_, inside_, sy, window);
    if (s.Empty()) s = BandRun<1>(edges_, outside_, sy, window);
    Fill(y, s);
    // A sample (sx, sy) lies in the disc round (cx, cy) when (sx - cx)^2 + (sy - cy)^2 < r2;
    // a row whose (sy - cy)^2 alone reaches r2 has no pixel in it.
    const double e0 = sy - y0_, e1 = sy - y1_;
    const double across0 = e0 * e0, across1 = e1 * e1;
    if (across0 < r2_) Fill(y, DiscSpan(x0_, across0, r2_, window));
    if (across1 < r2_) Fill(y, DiscSpan(x1_, across1, r2_, window));
  }

  // The rows of a line whose band's sides cross the rows from opposite sides: side edge
  // `first` bounds a row's pixels from the left and `last` from the right, each followed from
  // row to row. A row between the two discs, whose window is the segment's part within r of it
  // untrimmed, has the two bounds and the window as its pixels when the two end edges have them
  // all on their inner side, which a block of rows settles at once at a corner of the box of its
  // pixels. Every other row is a general one.
  template <int kFirstDirection, int kLastDirection>
  void SideRows(int first, int last) {
    const int width = raster_.Width();
    EdgeWalker<true, kFirstDirection> from{edges_[first], width};
    EdgeWalker<false, kLastDirection> to{edges_[last], width};
    const BandEdge& end0 = edges_[3 - (first == 0 ? 0 : 2)];
    const BandEdge& end1 = edges_[first == 0 ? 1 : 3];
    // The segment's parameter at the row's sample less r (or more r going up) gives the
    // window's end on the side the segment leans to.
    const double lowOffset = dy_ > 0.0 ? -r_ : r_;
    const bool rightwards = dx_ >= 0.0;
    constexpr int kBlock = 8;
    for (int blockTop = top_; blockTop <= bottom_; blockTop += kBlock) {
      const int rows = std::min(kBlock, bottom_ - blockTop + 1);
      Span spans[kBlock];
      bool plain[kBlock];
      Span box{width, -1};
      for (int k = 0; k < rows; ++k) {
        const double sy = SampleY(blockTop + k);
        const double rowFrom = from.e.RowTerm(sy), rowTo = to.e.RowTerm(sy);
        if (blockTop + k == top_) {
          from.Settle(rowFrom, sy);
          to.Settle(rowTo, sy);
        } else {
          from.Step(rowFrom, sy);
          to.Step(rowTo, sy);
        }
        const double tLow = (sy + lowOffset - y0_) / dy_, tHigh = (sy - lowOffset - y0_) / dy_;
        const double xLow = x0_ + tLow * dx_, xHigh = x0_ + tHigh * dx_;
        const int left = std::max(0, ToPixel((rightwards ? xLow : xHigh) - r_) - 1);
        const int right = std::min(width - 1, ToPixel((rightwards ? xHigh : xLow) + r_) + 1);
        const Span s{std::max(from.x, left), std::min(to.x - 1, right)};
        const double e0 = sy - y0_, e1 = sy - y1_;
        plain[k] = (tLow >= 0.0) & (tHigh <= 1.0) & !(e0 * e0 < r2_) & !(e1 * e1 < r2_) &
                   !s.Empty();
        spans[k] = s;
        if (plain[k]) {
          box.first = std::min(box.first, s.first);
          box.last = std::max(box.last, s.last);
        }
      }
      const auto endsClear = [&](Span s, int top, int bottom) {
        return end0.NegativeOver(s.first, s.last, top, bottom) &&
               end1.NegativeOver(s.first, s.last, top, bottom);
      };
      const bool blockClear = !box.Empty() && endsClear(box, blockTop, blockTop + rows - 1);
      for (int k = 0; k < rows; ++k) {
        const int y = blockTop + k;
        if (plain[k] && (blockClear || endsClear(spans[k], y, y))) {
          Fill(y, spans[k]);
        } else {
          GeneralRow(y);
        }
      }
    }
  }

  Raster& raster_;
  const double x0_, y0_, x1_, y1_, dx_, dy_, r_, r2_;
  const std::uint32_t pixel_;
  BandEdge edges_[4] = {};
  EdgeRoles inside_, outside_;
  int top_ = 0, bottom_ = -1;
};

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
  WidePen(*this, x0, y0, x1, y1, width, kOpaque | rgb).Draw();
}

void Raster::FillRect(int left, int top, int right, int bottom, std::uint32_t rgb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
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

void DrawSunkenBorder(Raster& raster, const layout::PixelRect& outer, int ring) {
  namespace c = window_colour;
  const auto bevel = [&](int inset, std::uint32_t topLeft, std::uint32_t bottomRight) {
    const int l = outer.left + inset, t = outer.top + inset;
    const int r = outer.Right() - 1 - inset, b = outer.Bottom() - 1 - inset;
    raster.FillRect(l, t, r, t + ring - 1, topLeft);
    raster.FillRect(l, t, l + ring - 1, b, topLeft);
    raster.FillRect(l, b - ring + 1, r, b, bottomRight);
    raster.FillRect(r - ring + 1, t, r, b, bottomRight);
  };
  bevel(0, c::kBevelShadow, c::kBevelLight);
  bevel(ring, c::kBevelDark, c::kBevelMidlight);
}

std::uint32_t PaletteArgb(int index) {
  return kOpaque | kPaletteRgb[static_cast<std::size_t>(index & (kPaletteSize - 1))];
}

RasterSurface::RasterSurface(const layout::Picture& picture, double scale)
    : picture_(picture),
      scale_(scale > 0.0 ? scale : 1.0),
      raster_(static_cast<int>(std::lround(Inner().width * scale_)),
              static_cast<int>(std::lround(Inner().height * scale_)), picture.background),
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
  Raster page(layout::kClientWidth, layout::kClientHeight, window_colour::kFace);
  for (const RasterSurface* surface : {&plan, &side, &chart}) {
    DrawSunkenBorder(page, surface->Outer());
    const layout::PixelRect inner = surface->Inner();
    page.Blit(surface->Pixels(), inner.left, inner.top);
  }
  return page;
}

}  // namespace scatrix
