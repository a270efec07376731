#include "core/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/clip_line.h"
#include "core/palette.h"
#include "core/window_colours.h"

namespace scatrix {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// The unit roundoff of double: a rounded sum, difference or product lies within this share of
// the exact value.
constexpr double kRoundoff = 0x1p-53;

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

// std::round: the nearest whole number, halves away from zero.
double RoundHalfAway(double v) {
  if (!(std::fabs(v) < 0x1p52)) return v;
  const double whole = std::copysign(static_cast<double>(static_cast<std::int64_t>(v)), v);
  return whole + std::copysign(static_cast<double>(std::fabs(v - whole) >= 0.5), v);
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
  const int g = static_cast<int>(std::min(hi + 1.0, std::max(static_cast<double>(lo), guess)));
  const bool before = holds(g - 1), at = holds(g);
  if (((g == lo) | !before) & ((g > hi) | at)) return g;
  return SearchFirstHolding(lo, hi, g, holds);
}

// The pixels first .. last of a row or column; empty when first > last.
struct Span {
  int first, last;
  bool Empty() const { return first > last; }
};

// floor(v) for v clamped to [s.first + 0.5, s.last + 1.5], when v lies further than `slack`
// from a whole number; -1 otherwise. A v within `slack` of the exact value w gives then the
// first x of the span with x >= floor(w), s.last + 1 if none, whatever w beyond the clamps.
int Settle(double v, Span s, double slack) {
  const double c = std::min(s.last + 1.5, std::max(s.first + 0.5, v));
  const int x = static_cast<int>(c);
  const double part = c - x;
  return x | -static_cast<int>(!((part > slack) & (part < 1.0 - slack)));
}

// Writes n >= 1 pixels `step` apart from p on: fours, then the last one to four by four stores
// (some twice when fewer), so that the branches turn on n / 4 alone.
[[gnu::always_inline]] inline void WriteRun(std::uint32_t* p, std::ptrdiff_t step, int n,
                                            std::uint32_t pixel) {
  for (; n > 4; n -= 4, p += 4 * step) {
    p[0] = pixel;
    p[step] = pixel;
    p[2 * step] = pixel;
    p[3 * step] = pixel;
  }
  p[0] = pixel;
  p[(n - 1) * step] = pixel;
  p[(n / 2) * step] = pixel;
  p[((n - 1) / 2) * step] = pixel;
}

// Writes the span's pixels of a row.
[[gnu::always_inline]] inline void FillSpan(std::uint32_t* row, Span s, std::uint32_t pixel) {
  if (!s.Empty()) WriteRun(row + s.first, 1, s.last - s.first + 1, pixel);
}

// The steps k of [0, count) at which v + k * step lies in [lowest, highest]; {count, count - 1}
// when there are none.
Span StepsWithin(std::int64_t v, std::int64_t step, std::int64_t lowest, std::int64_t highest,
                 int count) {
  std::int64_t first = 0, last = count - 1;
  if (step > 0) {
    first = std::max(first, CeilDiv(lowest - v, step));
    last = std::min(last, FloorDiv(highest - v, step));
  } else if (step < 0) {
    first = std::max(first, CeilDiv(v - highest, -step));
    last = std::min(last, FloorDiv(v - lowest, -step));
  } else if (v < lowest || v > highest) {
    first = count;
  }
  if (first > last) return {count, count - 1};
  return {static_cast<int>(first), static_cast<int>(last)};
}

// Two bounds along a run of rows (or columns), followed in fixed point of 32 bits: the
// crossings at about the first pixel inside and the first past, each moving by its step; one
// beyond [lowest, highest] is taken there. Next gives the bounds at the current step and steps
// on; false when a crossing lies within `edge` of a pixel's edge, for the tests to settle.
struct FixedCrossings {
  std::int64_t first, firstStep, end, endStep, lowest, highest;
  std::uint32_t edge;

  template <bool kClamp>
  bool Next(Span& s) {
    std::int64_t a = first, b = end;
    if constexpr (kClamp) {
      a = a < lowest ? lowest : a;
      a = a > highest ? highest : a;
      b = b < lowest ? lowest : b;
      b = b > highest ? highest : b;
    }
    first += firstStep;
    end += endStep;
    s = {static_cast<int>(a >> 32), static_cast<int>(b >> 32) - 1};
    const std::uint32_t inner = 0u - 2 * edge;
    return (static_cast<std::uint32_t>(a) - edge < inner) &
           (static_cast<std::uint32_t>(b) - edge < inner);
  }

  // Calls write(s) with the bounds of each of `count` steps, those that a crossing leaves
  // unsettled found by settle(k) at step k. Over a long run the steps at which both crossings
  // lie within [lowest, highest] go without the clamps.
  template <class Settle, class Write>
  void Follow(int count, const Settle& settle, const Write& write) {
    constexpr int kLongRun = 16;
    Span unclamped{count, count - 1};
    if (count >= kLongRun) {
      const Span a = StepsWithin(first, firstStep, lowest, highest, count);
      const Span b = StepsWithin(end, endStep, lowest, highest, count);
      if (std::max(a.first, b.first) <= std::min(a.last, b.last)) {
        unclamped = {std::max(a.first, b.first), std::min(a.last, b.last)};
      }
    }
    int k = 0;
    const auto steps = [&]<bool kClamp>(int until) {
      for (; k < until; ++k) {
        Span s;
        if (!Next<kClamp>(s)) [[unlikely]] {
          s = settle(k);
        }
        write(s);
      }
    };
    steps.template operator()<true>(unclamped.first);
    steps.template operator()<false>(unclamped.last + 1);
    steps.template operator()<true>(count);
  }
};

// An edge of a wide line's band, from (px, py) along (ex, ey). A sample lies on its negative
// side when ex * (sy - py) < ey * (sx - px), on its positive side when greater (the rounded
// difference of the two has the sign of the exact one). Each product changes monotonically
// with its sample coordinate, each rounded step being monotonic; so along a row an edge with
// ey > 0 has its negative side from some pixel on, one with ey < 0 up to some pixel.
struct BandEdge {
  double px, py, ex, ey;
  // Along a row the side turns at about the first pixel past the sample at which the two
  // products meet, Guess(sy), which rounding keeps within `slack` of the exact crossing
  // (1 where it is not known).
  double crossing = 0.0, slope = 0.0, slack = 1.0;

  double RowTerm(double sy) const { return ex * (sy - py); }
  double ColumnTerm(int x) const { return ey * (SampleX(x) - px); }
  double Guess(double sy) const { return crossing + (sy - py) * slope; }
  // True when every pixel of the box has its sample on the negative side: the row term's
  // largest value over the box lies in its top or bottom row, the column term's smallest in
  // its left or right column.
  bool NegativeOver(int left, int right, int top, int bottom) const {
    return RowTerm(SampleY(ex > 0.0 ? bottom : top)) < ColumnTerm(ey > 0.0 ? left : right);
  }
  // The first pixel of the window in the row sampled at sy at which the sample's lying on the
  // negative (kSign -1) or positive (1) side is kOn, window.last + 1 if there is none.
  template <int kSign, bool kOn>
  [[gnu::noinline]] int Bound(double sy, Span window) const {
    const double row = RowTerm(sy);
    return FirstHolding(window.first, window.last, Guess(sy), [&](int x) {
      const double column = ColumnTerm(x);
      return (kSign < 0 ? row < column : row > column) == kOn;
    });
  }
  // Bound for the negative side, from the guess when it settles it.
  template <bool kOn>
  int Settled(double sy, Span window) const {
    const int x = Settle(Guess(sy), window, slack);
    return x >= 0 ? x : Bound<-1, kOn>(sy, window);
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
  for (int k = 0; k < roles.alongs; ++k) {
    const double row = edges[roles.along[k]].RowTerm(sy);
    if (!(kSign < 0 ? row < 0.0 : row > 0.0)) return {0, -1};
  }
  Span s = window;
  for (int k = 0; k < roles.firsts && !s.Empty(); ++k) {
    s.first = std::max(s.first, edges[roles.first[k]].Bound<kSign, true>(sy, window));
  }
  for (int k = 0; k < roles.lasts && !s.Empty(); ++k) {
    s.last = std::min(s.last, edges[roles.last[k]].Bound<kSign, false>(sy, window) - 1);
  }
  return s;
}

// The pixels of the window whose sample x gives (sx - cx)^2 + across < r2, for across < r2.
// The square falls up to the first sample at or right of cx and rises from there, so the
// pixels are one run, bounded by a search on each side of that sample; or straight from the
// edges cx -+ h (h^2 = r2 - across) when they lie further than `slack` from a pixel's edge
// (`slack` holding for h > 1/1024).
Span DiscSpan(double cx, double across, double r2, Span window, double slack) {
  const double half = std::sqrt(r2 - across);
  if (half > 1.0 / 1024) {
    const int first = Settle(cx - half + 0.5 + kSampleLeft, window, slack);
    const int end = Settle(cx + half + 0.5 + kSampleLeft, window, slack);
    if ((first >= 0) & (end >= 0)) return {first, end - 1};
  }
  const auto inside = [&](int x) {
    const double e = SampleX(x) - cx;
    return e * e + across < r2;
  };
  const int split = FirstHolding(window.first, window.last, cx + 0.5 + kSampleLeft,
                                 [&](int x) { return SampleX(x) >= cx; });
  const int first = FirstHolding(window.first, split - 1, cx - half + 0.5 + kSampleLeft, inside);
  const int last = FirstHolding(split, window.last, cx + half + 0.5 + kSampleLeft,
                                [&](int x) { return !inside(x); });
  return {first, last - 1};
}

// A line `width` pixels wide with round caps drawn into a raster (Raster::WideLine): the
// pixels whose sample lies in the pen's outline as a stroker gives it, a disc round each end
// and the band between them with its corners on a grid of 1/64 pixel, within each row's
// window: the part of the segment within r of the row, widened by r and a pixel.
//
// Bounds are found from where the outline crosses a row or column, and taken straight from a
// computed crossing when it lies further from a pixel's edge than rounding can move it:
// every rounding is within u (2^-53) of its result, and every result within `size` (the ends'
// reach, the pen and the image) times the slopes involved, so a generous multiple of u times
// those bounds the distance between a computed crossing and the exact one, and between the
// exact crossing and the sample at which the tests turn.
class WidePen {
 public:
  WidePen(Raster& raster, double x0, double y0, double x1, double y1, double width,
          std::uint32_t pixel)
      : raster_(raster),
        width_(raster.Width()),
        height_(raster.Height()),
        x0_(x0),
        y0_(y0),
        x1_(x1),
        y1_(y1),
        dx_(x1 - x0),
        dy_(y1 - y0),
        r_(width / 2.0),
        r2_(r_ * r_),
        pixel_(pixel) {}

  void Draw() {
    const double length = std::sqrt(dx_ * dx_ + dy_ * dy_);
    // A wide pen draws nothing for a line of no length.
    if (!(length > 0.0)) return;
    // Ends beyond 2^22 or pens beyond 128 pixels are left to the tests alone.
    const double reach = std::max({std::fabs(x0_), std::fabs(y0_), std::fabs(x1_), std::fabs(y1_)});
    const bool settles = reach < kReach && r_ < 64.0;
    const auto whole = [](double v) { return v == static_cast<double>(static_cast<int>(v)); };
    const bool wholeEnds = settles && whole(x0_) && whole(y0_) && whole(x1_) && whole(y1_);
    // A pen 2 pixels wide along a row or a column of pixel corners covers the two rows (or
    // columns) of pixels beside it, from the pixel before its lower end to the pixel after its
    // upper one: the band the pixels between the ends, each end's disc the 2 x 2 round it.
    if (wholeEnds && r_ == 1.0 && (dx_ == 0.0 || dy_ == 0.0)) {
      raster_.FillRect(
          static_cast<int>(std::min(x0_, x1_)) - 1, static_cast<int>(std::min(y0_, y1_)) - 1,
          static_cast<int>(std::max(x0_, x1_)), static_cast<int>(std::max(y0_, y1_)), pixel_);
      return;
    }
    double band[4][2] = {};
    const double nx = -dy_ / length * r_, ny = dx_ / length * r_;
    const double corners[4][2] = {
        {x0_ + nx, y0_ + ny}, {x1_ + nx, y1_ + ny}, {x1_ - nx, y1_ - ny}, {x0_ - nx, y0_ - ny}};
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 2; ++k) band[i][k] = RoundHalfAway(corners[i][k] * 64.0) / 64.0;
    }
    // A sample further than 2^-20 above or below every corner lies outside the band: the
    // tests' rounding moves an edge by less than that.
    if (settles) {
      bandTop_ = std::min({band[0][1], band[1][1], band[2][1], band[3][1]}) - 0x1p-20;
      bandBottom_ = std::max({band[0][1], band[1][1], band[2][1], band[3][1]}) + 0x1p-20;
    }
    size_ = 1.0 + reach + r_ + width_ + height_;
    // A disc's computed edge lies within 2 u r2 / h + 16 u (size + r + 2) of the sample at
    // which its test turns; four times that for h > 1/1024.
    discSlack_ = settles ? kRoundoff * (8192.0 * r2_ + 64.0 * (size_ + r_ + 2.0)) : 1.0;
    for (int i = 0; i < 4; ++i) {
      const double* p = band[i];
      const double* q = band[(i + 1) % 4];
      BandEdge& e = edges_[i];
      e = {p[0], p[1], q[0] - p[0], q[1] - p[1]};
      // The column term meets the row term at sx = px + (sy - py) * ex / ey.
      if (e.ey != 0.0) {
        e.crossing = e.px + 0.5 + kSampleLeft;
        e.slope = e.ex / e.ey;
        if (settles) e.slack = 256.0 * kRoundoff * size_ * (1.0 + std::fabs(e.slope));
      }
    }
    // Edges 0 and 2 are the band's sides; crossing the rows from opposite sides (ey of
    // opposite signs), as they do unless the line runs (almost) along a row, they bound each
    // row's pixels from the left and the right.
    if (edges_[0].ey != 0.0 && edges_[2].ey != 0.0 &&
        (edges_[0].ey > 0.0) != (edges_[2].ey > 0.0)) {
      from_ = edges_[0].ey > 0.0 ? &edges_[0] : &edges_[2];
      to_ = edges_[0].ey > 0.0 ? &edges_[2] : &edges_[0];
    }
    // The end edges 1 and 3 bound them so too, unless the line runs (almost) down a column.
    if (edges_[1].ey != 0.0 && edges_[3].ey != 0.0 &&
        (edges_[1].ey > 0.0) != (edges_[3].ey > 0.0)) {
      endFrom_ = edges_[1].ey > 0.0 ? &edges_[1] : &edges_[3];
      endTo_ = edges_[1].ey > 0.0 ? &edges_[3] : &edges_[1];
    }
    // A pen 2 pixels wide round an end on a pixel corner covers the 2 x 2 pixels there: their
    // samples lie within 0.71 of the corner and every other pixel's beyond 1.58.
    unitDiscs_ = wholeEnds && r_ == 1.0;
    // Such a line rising at least 1 in 7 (|dx| <= 7 |dy|) has every sample of its band within
    // r of a point of the segment less than r above or below the sample's row: the band
    // reaches r |dx| / length <= 0.98995 r above or below the segment, and the corners'
    // rounding moves it by at most 1/128 each way. So each row's window holds the band's
    // pixels with half a pixel to spare, and the image's row bounds them as well.
    rowsWhole_ = unitDiscs_ && std::fabs(dx_) <= 7.0 * std::fabs(dy_);
    if (unitDiscs_) {
      for (const auto& [x, y] : {std::pair{x0_, y0_}, std::pair{x1_, y1_}}) {
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        if (cx >= 1 && cy >= 1 && cx < width_ && cy < height_) {
          std::uint32_t* p = raster_.Row(cy - 1) + cx - 1;
          p[0] = p[1] = p[width_] = p[width_ + 1] = pixel_;
        } else {
          raster_.FillRect(cx - 1, cy - 1, cx, cy, pixel_);
        }
      }
    }
    top_ = std::max(0, ClampedPixel(std::min(y0_, y1_) - r_, height_));
    bottom_ = std::min(height_ - 1, ClampedPixel(std::max(y0_, y1_) + r_, height_));
    const Span middle = from_ && settles ? Middle() : Span{0, -1};
    for (int y = top_; y < std::min(middle.first, bottom_ + 1); ++y) GeneralRow(y);
    for (int y = std::max(middle.last + 1, top_); y <= bottom_; ++y) GeneralRow(y);
  }

 private:
  static constexpr double kReach = 4194304.0;

  void Fill(int y, Span s) { FillSpan(raster_.Row(y), s, pixel_); }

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
    return {std::max(0, ClampedPixel(std::min(xa, xb) - r_, width_) - 1),
            std::min(width_ - 1, ClampedPixel(std::max(xa, xb) + r_, width_) + 1)};
  }

  // Any row: its window, the band's run in it and the discs'.
  void GeneralRow(int y) {
    const double sy = SampleY(y);
    const double e0 = sy - y0_, e1 = sy - y1_;
    const double across0 = e0 * e0, across1 = e1 * e1;
    const bool disc0 = across0 < r2_, disc1 = across1 < r2_;
    if (!((disc0 || disc1) && !unitDiscs_) && (sy < bandTop_ || sy > bandBottom_)) return;
    const Span window = rowsWhole_ ? Span{0, width_ - 1} : Window(sy);
    if (window.Empty()) return;
    // A row with pixels on the negative side of all four edges has none on the positive side,
    // nor one where the sides' negative sides meet: each edge's pixels on the one are the
    // complement of those on the other.
    Span s;
    bool positiveToo = true;
    if (from_) {
      s = {from_->Settled<true>(sy, window), to_->Settled<false>(sy, window) - 1};
      positiveToo = s.first > s.last + 1;
      if (endFrom_) {
        s.first = std::max(s.first, endFrom_->Settled<true>(sy, window));
        s.last = std::min(s.last, endTo_->Settled<false>(sy, window) - 1);
      } else {
        for (const BandEdge* e : {&edges_[1], &edges_[3]}) {
          if (s.Empty()) break;
          if (e->ey > 0.0) {
            s.first = std::max(s.first, e->Settled<true>(sy, window));
          } else if (e->ey < 0.0) {
            s.last = std::min(s.last, e->Settled<false>(sy, window) - 1);
          } else if (!(e->RowTerm(sy) < 0.0)) {
            s = {0, -1};
          }
        }
      }
    } else {
      s = BandRun<-1>(edges_, Roles(edges_, -1), sy, window);
    }
    if (s.Empty() && positiveToo) s = BandRun<1>(edges_, Roles(edges_, 1), sy, window);
    Fill(y, s);
    // A sample (sx, sy) lies in the disc round (cx, cy) when (sx - cx)^2 + (sy - cy)^2 < r2;
    // a row whose (sy - cy)^2 alone reaches r2 has no pixel in it.
    if (unitDiscs_) return;
    if (disc0) Fill(y, DiscSpan(x0_, across0, r2_, window, discSlack_));
    if (disc1) Fill(y, DiscSpan(x1_, across1, r2_, window, discSlack_));
  }

  // The pixels of the row sampled at sy between the band's sides, on the image.
  [[gnu::noinline]] Span BetweenSides(double sy) const {
    const Span image{0, width_ - 1};
    return {from_->Settled<true>(sy, image), to_->Settled<false>(sy, image) - 1};
  }

  // Draws the rows of the middle, between the discs' reaches, and returns them (none for a
  // line it does not take). There a row's pixels are those between the band's two sides: the
  // window and the end edges leave them whole, which the line as a whole settles. The sides'
  // crossings move by their slopes from row to row, or by the inverse from column to column.
  Span Middle() {
    constexpr Span kNone{0, -1};
    if (dy_ == 0.0) return kNone;
    const double rowSlope = std::max(std::fabs(from_->slope), std::fabs(to_->slope));
    const double windowSlope = std::fabs(dx_ / dy_);
    const double slack = 256.0 * kRoundoff * size_ * (1.0 + rowSlope + windowSlope);
    if (!(slack < 1e-3)) return kNone;
    Span rows = kNone, box;
    // A line between pixel corners whose rows' windows are whole takes the rows of its ends'
    // discs as well, the rows below the upper end to those above the lower one, when the end
    // edges leave the pixels between the sides there to the band; not where the band's corners
    // lie half a pixel or more above or below its ends (|dx| / length >= 1/2), which cuts them.
    if (rowsWhole_ && 1.7 * std::fabs(dx_) < std::fabs(dy_)) {
      const Span ends{WholeRow(std::min(y0_, y1_)), WholeRow(std::max(y0_, y1_)) - 1};
      if (!ends.Empty() && EndEdgesLeave(ends, box)) rows = ends;
    }
    if (rows.Empty()) {
      rows = MiddleRows();
      // Where the windows hold the band's pixels they leave whole those between the sides
      // that the end edges leave to the band.
      if (rows.Empty() || !(rowsWhole_ || WindowLeavesSides(rows, slack)) ||
          !EndEdgesLeave(rows, box)) {
        return kNone;
      }
    }
    if (box.Empty()) return rows;
    if (std::fabs(dy_) > std::fabs(dx_) && ByColumns(rows, box)) return rows;
    // Followed in fixed point with 2^-32 of a pixel, truncated at the start and at each
    // step, a crossing moves away from the exact one by 2^-32 a row more, plus the rounding
    // of the slope.
    constexpr double kUnit = 0x1p32;
    const int count = rows.last - rows.first + 1;
    const double margin = slack + (1.0 + count) / kUnit + count * kRoundoff * (1.0 + rowSlope);
    const double sy = SampleY(rows.first);
    for (const BandEdge* e : {from_, to_}) {
      const double start = e->Guess(sy), end = start + (count - 1) * e->slope;
      if (!(std::max(std::fabs(start), std::fabs(end)) < kReach)) return kNone;
    }
    SideRows(rows, static_cast<std::int64_t>(from_->Guess(sy) * kUnit),
             static_cast<std::int64_t>(from_->slope * kUnit),
             static_cast<std::int64_t>(to_->Guess(sy) * kUnit),
             static_cast<std::int64_t>(to_->slope * kUnit),
             static_cast<std::uint32_t>(std::ceil(margin * kUnit)));
    return rows;
  }

  // The rows' pixels between the sides, whose crossings start at `left` and `right` in fixed
  // point of 32 bits and move by their steps a row. A crossing left of the image's first
  // pixel's centre, or right of its last, is taken there: the bound is the first pixel, or the
  // one past the last, all the same.
  [[gnu::noinline]] void SideRows(Span rows, std::int64_t left, std::int64_t leftStep,
                                  std::int64_t right, std::int64_t rightStep, std::uint32_t edge) {
    FixedCrossings crossings{left,
                             leftStep,
                             right,
                             rightStep,
                             std::int64_t{1} << 31,
                             (std::int64_t{width_} << 32) + (std::int64_t{1} << 31),
                             edge};
    const std::uint32_t pixel = pixel_;
    const std::ptrdiff_t stride = width_;
    std::uint32_t* row = raster_.Row(rows.first);
    crossings.Follow(
        rows.last - rows.first + 1, [&](int k) { return BetweenSides(SampleY(rows.first + k)); },
        [&](Span s) {
          FillSpan(row, s, pixel);
          row += stride;
        });
  }

  // Draws the middle rows' pixels between the sides column by column, for a steep line whose
  // sides bound each column's rows from above and below (ex of opposite signs): in column x a
  // side's inner rows are those before, or from, the first row past the sample at which its
  // row term meets the column term, at about py + 0.5 + kUp + (x + 0.5 - kLeft - px) ey / ex,
  // followed from column to column in fixed point as the rows' crossings are. False, drawing
  // nothing, for a line it does not take.
  bool ByColumns(Span rows, Span columns) {
    const BandEdge* upper = from_->ex > 0.0 ? from_ : to_->ex > 0.0 ? to_ : nullptr;
    const BandEdge* lower = from_->ex < 0.0 ? from_ : to_->ex < 0.0 ? to_ : nullptr;
    if (!upper || !lower) return false;
    const double lowerSlope = lower->ey / lower->ex, upperSlope = upper->ey / upper->ex;
    const double columnSlope = std::max(std::fabs(lowerSlope), std::fabs(upperSlope));
    const double slack = 256.0 * kRoundoff * size_ * (1.0 + columnSlope);
    if (!(slack < 1e-3)) return false;
    const int left = std::max(0, columns.first), right = std::min(width_ - 1, columns.last);
    if (left > right) return true;
    constexpr double kUnit = 0x1p32;
    const int count = right - left + 1;
    const double margin = slack + (1.0 + count) / kUnit + count * kRoundoff * (1.0 + columnSlope);
    const auto start = [&](const BandEdge& e, double slope) {
      return e.py + 0.5 + kSampleUp + (0.5 - kSampleLeft - e.px) * slope + left * slope;
    };
    const double lowerStart = start(*lower, lowerSlope), upperStart = start(*upper, upperSlope);
    for (const double v : {lowerStart, upperStart, lowerStart + (count - 1) * lowerSlope,
                           upperStart + (count - 1) * upperSlope}) {
      if (!(std::fabs(v) < 1073741824.0)) return false;
    }
    ColumnRuns(rows, {left, right}, static_cast<std::int64_t>(lowerStart * kUnit),
               static_cast<std::int64_t>(lowerSlope * kUnit),
               static_cast<std::int64_t>(upperStart * kUnit),
               static_cast<std::int64_t>(upperSlope * kUnit),
               static_cast<std::uint32_t>(std::ceil(margin * kUnit)), *lower, *upper);
    return true;
  }

  // The columns' runs of rows between the sides, whose crossings start at `top` and `bottom`
  // (the first row inside the lower side, the first past the upper side) in fixed point of
  // 32 bits and move by their steps a column. A crossing above the first row's centre, or
  // below the last's, is taken there.
  [[gnu::noinline]] void ColumnRuns(Span rows, Span columns, std::int64_t top, std::int64_t topStep,
                                    std::int64_t bottom, std::int64_t bottomStep,
                                    std::uint32_t edge, const BandEdge& lower,
                                    const BandEdge& upper) {
    FixedCrossings crossings{top,
                             topStep,
                             bottom,
                             bottomStep,
                             (std::int64_t{rows.first} << 32) + (std::int64_t{1} << 31),
                             (std::int64_t{rows.last + 1} << 32) + (std::int64_t{1} << 31),
                             edge};
    const std::uint32_t pixel = pixel_;
    const std::ptrdiff_t stride = width_;
    std::uint32_t* column = raster_.Row(0) + columns.first;
    crossings.Follow(
        columns.last - columns.first + 1,
        [&](int k) { return ColumnBetweenSides(columns.first + k, rows, lower, upper); },
        [&](Span s) {
          if (!s.Empty()) WriteRun(column + s.first * stride, stride, s.last - s.first + 1, pixel);
          ++column;
        });
  }

  // The rows of `rows` in column x inside both sides, found by the tests.
  [[gnu::noinline]] Span ColumnBetweenSides(int x, Span rows, const BandEdge& lower,
                                            const BandEdge& upper) const {
    const double lowerColumn = lower.ColumnTerm(x), upperColumn = upper.ColumnTerm(x);
    const auto crossing = [&](const BandEdge& e) {
      return e.py + 0.5 + kSampleUp + (x + 0.5 - kSampleLeft - e.px) * (e.ey / e.ex);
    };
    return {FirstHolding(rows.first, rows.last, crossing(lower),
                         [&](int y) { return lower.RowTerm(SampleY(y)) < lowerColumn; }),
            FirstHolding(rows.first, rows.last, crossing(upper), [&](int y) {
              return !(upper.RowTerm(SampleY(y)) < upperColumn);
            }) - 1};
  }

  // The row of a whole-numbered y, kept to the rows the line reaches and the one past them.
  int WholeRow(double y) const { return std::clamp(static_cast<int>(y), top_, bottom_ + 1); }

  // Whether the end edges, which close the band in the discs' rows, have the pixels between
  // the sides in the rows on their inner side: the box of those pixels (returned), which the
  // sides' monotonic bounds in the first and the last row give, settles that at one of its
  // corners.
  bool EndEdgesLeave(Span rows, Span& box) const {
    const Span first = BetweenSides(SampleY(rows.first)), last = BetweenSides(SampleY(rows.last));
    box = {std::min(first.first, last.first), std::max(first.last, last.last)};
    return box.Empty() || (edges_[1].NegativeOver(box.first, box.last, rows.first, rows.last) &&
                           edges_[3].NegativeOver(box.first, box.last, rows.first, rows.last));
  }

  // The rows between the discs' reaches, where the window is the segment's part within r of
  // the row untrimmed (its parameters lie in [0, 1]) and no disc reaches: going from either
  // end, each condition once met holds on, so the rows are one run.
  Span MiddleRows() const {
    if (dy_ == 0.0) return {0, -1};
    if (unitDiscs_) {
      // Ends on whole rows and r = 1: the conditions hold from the row after the upper end to
      // the row two before the lower one, the samples lying 1/2 - 10^-4 or more from each
      // bound, which rounding moves them by far less than.
      return {WholeRow(std::min(y0_, y1_) + 1.0), WholeRow(std::max(y0_, y1_) - 1.0) - 1};
    }
    const double low = dy_ > 0.0 ? -r_ : r_;
    // (sy + low - y0) / dy >= 0: the quotient has the signs' product, or is zero.
    const auto pastStart = [&](int y) {
      const double sy = SampleY(y), e = sy - y0_, n = sy + low - y0_;
      return (n == 0.0 || (n > 0.0) == (dy_ > 0.0)) && !(e * e < r2_);
    };
    const auto beforeEnd = [&](int y) {
      const double sy = SampleY(y), e = sy - y1_;
      return (sy - low - y0_) / dy_ <= 1.0 && !(e * e < r2_);
    };
    if (dy_ > 0.0) {
      return {FirstHolding(top_, bottom_, y0_ - low + 0.5, pastStart),
              FirstHolding(top_, bottom_, y1_ + low + 0.5, [&](int y) { return !beforeEnd(y); }) -
                  1};
    }
    return {FirstHolding(top_, bottom_, y1_ + low + 0.5, beforeEnd),
            FirstHolding(top_, bottom_, y0_ - low + 0.5, [&](int y) { return !pastStart(y); }) - 1};
  }

  // True when in each of the rows the window leaves the pixels between the sides whole: its
  // left end, floor(mL) - 1, at most the first pixel inside the left side (mL < first + 2,
  // which mL <= crossing + 1 ensures), its right end, floor(mR) + 1, at least the last pixel
  // inside the right side (mR >= last - 1, which mR >= crossing - 2 ensures). The margins are
  // linear in the row's sample, so the two end rows settle them.
  bool WindowLeavesSides(Span rows, double slack) const {
    const double low = dy_ > 0.0 ? -r_ : r_;
    const double leftOffset = dx_ >= 0.0 ? low : -low;
    const double windowSlope = dx_ / dy_;
    for (int y : {rows.first, rows.last}) {
      const double sy = SampleY(y);
      const double mL = x0_ + (sy + leftOffset - y0_) * windowSlope - r_;
      const double mR = x0_ + (sy - leftOffset - y0_) * windowSlope + r_;
      if (!(from_->Guess(sy) + 1.0 - mL >= slack) || !(mR + 2.0 - to_->Guess(sy) >= slack)) {
        return false;
      }
    }
    return true;
  }

  Raster& raster_;
  const int width_, height_;
  const double x0_, y0_, x1_, y1_, dx_, dy_, r_, r2_;
  const std::uint32_t pixel_;
  double size_ = 0.0, discSlack_ = 1.0;
  double bandTop_ = -HUGE_VAL, bandBottom_ = HUGE_VAL;
  bool unitDiscs_ = false;
  // Whether a row's window may be taken as the whole row of the image.
  bool rowsWhole_ = false;
  BandEdge edges_[4];
  // The sides bounding each row from the left and the right, when they do.
  const BandEdge* from_ = nullptr;
  const BandEdge* to_ = nullptr;
  const BandEdge* endFrom_ = nullptr;
  const BandEdge* endTo_ = nullptr;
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
  // A line whose ends both lie on the image, as most do, keeps them all without a division.
  std::int64_t first = 0, last = span;
  const bool onImage = major0 >= 0 && major1 < majorSize && minor0 >= 0 && minor0 < minorSize &&
                       minor1 >= 0 && minor1 < minorSize;
  if (!onImage) {
    first = std::max<std::int64_t>(0, -std::int64_t{major0});
    last = std::min<std::int64_t>(span, majorSize - 1 - major0);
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
  }
  // The minor coordinate and the remainder at the first pixel on the image.
  std::int64_t quotient = 0;
  int remainder = 0;
  if (span > 0 && first > 0) {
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

void Raster::WideLine(double x0, double y0, double x1, double y1, double width, std::uint32_t rgb) {
  WidePen(*this, x0, y0, x1, y1, width, kOpaque | rgb).Draw();
}

void Raster::FillRect(int left, int top, int right, int bottom, std::uint32_t rgb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right || top > bottom) return;
  const int n = right - left + 1;
  const std::uint32_t pixel = kOpaque | rgb;
  // A narrow box, such as a bar of the chart, takes a few stores a row.
  if (n <= 8) {
    for (int y = top; y <= bottom; ++y) WriteRun(Row(y) + left, 1, n, pixel);
    return;
  }
  for (int y = top; y <= bottom; ++y) std::fill_n(Row(y) + left, n, pixel);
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

namespace {

std::uint32_t InOrder(std::uint32_t rgb, PixelOrder order) {
  if (order == PixelOrder::Argb32) return rgb;
  return (rgb & 0xFF00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
}

}  // namespace

void DrawSunkenBorder(Raster& raster, const layout::PixelRect& outer, double scale,
                      PixelOrder order) {
  for (const BorderSide& side : SunkenBorder(outer, scale)) {
    raster.FillRect(side.left, side.top, side.right, side.bottom, InOrder(side.rgb, order));
  }
}

std::uint32_t PaletteArgb(int index) {
  return kOpaque | kPaletteRgb[static_cast<std::size_t>(index & (kPaletteSize - 1))];
}

RasterSurface::RasterSurface(const layout::Picture& picture, double scale, PixelOrder order)
    : picture_(picture),
      scale_(scale > 0.0 ? scale : 1.0),
      order_(order),
      background_(InOrder(picture.background, order)),
      raster_(DeviceEdge(Inner().Right(), scale_) - DeviceEdge(Inner().left, scale_),
              DeviceEdge(Inner().Bottom(), scale_) - DeviceEdge(Inner().top, scale_), background_),
      innerWidth_(Inner().width),
      innerHeight_(Inner().height),
      scaleX_(innerWidth_ / picture.userWidth),
      scaleY_(innerHeight_ / picture.userHeight),
      deviceLineWidth_(DeviceLineWidth(1)) {
  static_assert(std::tuple_size_v<decltype(palette_)> == kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i) palette_[i] = InOrder(PaletteArgb(i), order);
}

layout::PixelRect RasterSurface::Inner() const {
  const layout::PixelRect outer = Outer();
  const int b = layout::kPictureBorder;
  return {outer.left + b, outer.top + b, outer.width - 2 * b, outer.height - 2 * b};
}

int RasterSurface::DeviceLineWidth(int pixels) const {
  return std::max(1, static_cast<int>(std::lround(pixels * scale_)));
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, int colour) {
  Defer({Deferred::Kind::Line, x1, y1, x2, y2, colour});
}

void RasterSurface::Box(float x1, float y1, float x2, float y2, int colour) {
  Defer({Deferred::Kind::Box, x1, y1, x2, y2, colour});
}

void RasterSurface::FilledBox(float x1, float y1, float x2, float y2, int colour) {
  Defer({Deferred::Kind::FilledBox, x1, y1, x2, y2, colour});
}

void RasterSurface::SetLineWidth(int pixels) {
  Defer({Deferred::Kind::LineWidth, 0.0f, 0.0f, 0.0f, 0.0f, pixels});
}

void RasterSurface::Clear() { Defer({Deferred::Kind::Clear, 0.0f, 0.0f, 0.0f, 0.0f, 0}); }

void RasterSurface::Settle() const {
  if (deferred_.empty()) return;
  // Taken out of the queue first, so that the queue is empty while they are drawn.
  settling_.swap(deferred_);
  for (const Deferred& d : settling_) {
    switch (d.kind) {
      case Deferred::Kind::Line: DrawLine(d.a, d.b, d.c, d.d, d.value); break;
      case Deferred::Kind::Box: DrawBox(d.a, d.b, d.c, d.d, d.value); break;
      case Deferred::Kind::FilledBox: DrawFilledBox(d.a, d.b, d.c, d.d, d.value); break;
      case Deferred::Kind::LineWidth: ApplyLineWidth(d.value); break;
      case Deferred::Kind::Clear:
        raster_.Fill(background_);
        dirty_ = true;
        break;
    }
  }
  settling_.clear();
}

void RasterSurface::DrawLine(float x1, float y1, float x2, float y2, int colour) const {
  double a = PixelX(x1), b = PixelY(y1), c = PixelX(x2), d = PixelY(y2);
  // A margin beyond the drawing area keeps wide lines and their caps whole at the edge.
  const double margin = lineWidth_ + 2;
  if (!ClipLine(a, b, c, d, {-margin, -margin, innerWidth_ + margin, innerHeight_ + margin})) {
    return;
  }
  dirty_ = true;
  if (scale_ == 1.0 && lineWidth_ == 1) {
    // The window pixels holding the ends are the device pixels.
    raster_.PlotLine(ToPixel(a), ToPixel(b), ToPixel(c), ToPixel(d), Colour(colour));
    return;
  }
  // The ends in window pixels; a line of odd width runs through the pixels' centres, one of
  // even width along their corners, so each device scale draws the same line.
  const double centre = lineWidth_ % 2 == 1 ? 0.5 : 0.0;
  const double ax = (ToPixel(a) + centre) * scale_, ay = (ToPixel(b) + centre) * scale_;
  const double bx = (ToPixel(c) + centre) * scale_, by = (ToPixel(d) + centre) * scale_;
  const int width = deviceLineWidth_;
  if (width <= 1) {
    raster_.PlotLine(ToPixel(ax), ToPixel(ay), ToPixel(bx), ToPixel(by), Colour(colour));
  } else {
    raster_.WideLine(ax, ay, bx, by, width, Colour(colour));
  }
}

void RasterSurface::DrawBox(float x1, float y1, float x2, float y2, int colour) const {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
}

void RasterSurface::DrawFilledBox(float x1, float y1, float x2, float y2, int colour) const {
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
  // both included, and the device pixels that cover them; at least one each way, so that on a
  // screen below 1 no box drops out.
  const auto device = [&](int pixel) { return DeviceEdge(pixel, scale_); };
  const int left = device(ToPixel(std::min(a, c))), top = device(ToPixel(std::min(b, d)));
  const int right = std::max(left, device(ToPixel(std::max(a, c)) + 1) - 1);
  const int bottom = std::max(top, device(ToPixel(std::max(b, d)) + 1) - 1);
  raster_.FillRect(left, top, right, bottom, Colour(colour));
  dirty_ = true;
  if (lineWidth_ > 1) DrawBox(x1, y1, x2, y2, colour);
}

void RasterSurface::ApplyLineWidth(int pixels) const {
  lineWidth_ = std::max(1, pixels);
  deviceLineWidth_ = DeviceLineWidth(lineWidth_);
}

void RasterSurface::Text(float x, float y, std::string_view text) {
  Settle();
  const double a = PixelX(x), b = PixelY(y);
  // Text that starts this far off the image cannot reach it.
  constexpr double kReach = 1e5;
  if (!(std::fabs(a) < kReach && std::fabs(b) < kReach)) return;
  DrawText(ToPixel(a), ToPixel(b), text);
  dirty_ = true;
}

Raster ComposePictures(const RasterSurface& plan, const RasterSurface& side,
                       const RasterSurface& chart) {
  const double scale = plan.Scale();
  const PixelOrder order = plan.Order();
  Raster page(DeviceEdge(layout::kClientWidth, scale), DeviceEdge(layout::kClientHeight, scale),
              InOrder(window_colour::kFace, order));
  for (const RasterSurface* surface : {&plan, &side, &chart}) {
    DrawSunkenBorder(page, surface->Outer(), scale, order);
    const layout::PixelRect inner = surface->Inner();
    page.Blit(surface->Pixels(), DeviceEdge(inner.left, scale), DeviceEdge(inner.top, scale));
  }
  return page;
}

}  // namespace scatrix
