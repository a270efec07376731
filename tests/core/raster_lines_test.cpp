// The raster's line drawing against straightforward references that decide one pixel at a time
// and test every pixel against the image: the same pixels, bit for bit, for tables of lines and
// for thousands of seeded ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/clip_line.h"
#include "core/form_layout.h"
#include "core/raster.h"

namespace scatrix {
namespace {

constexpr std::uint32_t kBackground = 0x404040;
constexpr std::uint32_t kInk = 0xFF0000;

// Walks the major axis from the lower end, one pixel per step; the minor coordinate is
// floor(exact value), held as a quotient and a remainder in [0, span).
void ReferencePlotLine(Raster& raster, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  const auto plot = [&](int x, int y) {
    if (raster.Contains(x, y)) raster.Row(y)[x] = 0xFF000000u | rgb;
  };
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  int major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
  int major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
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

// The pixels whose sample point, just above and left of the centre, lies in a disc of radius
// width / 2 round either end or in the band between them with its corners on a 1/64 grid:
// every pixel of the rows and columns near the segment tested on its own. Without `bounded`,
// every pixel of a row is tested, past the part of the segment within r of it.
void ReferenceWideLine(Raster& raster, double x0, double y0, double x1, double y1, double width,
                       std::uint32_t rgb, bool bounded = true) {
  const double r = width / 2.0;
  const double r2 = r * r;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0)) return;
  double band[4][2] = {};
  const double nx = -dy / length * r, ny = dx / length * r;
  const double corners[4][2] = {
      {x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 2; ++k) band[i][k] = std::round(corners[i][k] * 64.0) / 64.0;
  }
  const auto inDisc = [&](double sx, double sy, double cx, double cy) {
    const double ex = sx - cx, ey = sy - cy;
    return ex * ex + ey * ey < r2;
  };
  const auto inBand = [&](double sx, double sy) {
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
      const double* p = band[i];
      const double* q = band[(i + 1) % 4];
      const double side = (q[0] - p[0]) * (sy - p[1]) - (q[1] - p[1]) * (sx - p[0]);
      if (side > 0.0) {
        ++positive;
      } else if (side < 0.0) {
        ++negative;
      } else {
        return false;
      }
    }
    return positive == 4 || negative == 4;
  };
  const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - r)));
  const int bottom =
      std::min(raster.Height() - 1, static_cast<int>(std::floor(std::max(y0, y1) + r)));
  for (int y = top; y <= bottom; ++y) {
    const double sy = y + 0.5 - 1e-4;
    double t0 = 0.0, t1 = 1.0;
    if (dy != 0.0) {
      const double ta = (sy - r - y0) / dy, tb = (sy + r - y0) / dy;
      t0 = std::max(0.0, std::min(ta, tb));
      t1 = std::min(1.0, std::max(ta, tb));
      if (t0 > t1) t0 = t1 = (std::fabs(sy - y0) < std::fabs(sy - y1) ? 0.0 : 1.0);
    }
    const double xa = x0 + t0 * dx, xb = x0 + t1 * dx;
    const int left = bounded ? std::max(0, static_cast<int>(std::floor(std::min(xa, xb) - r)) - 1)
                             : 0;
    const int right = bounded ? std::min(raster.Width() - 1,
                                         static_cast<int>(std::floor(std::max(xa, xb) + r)) + 1)
                              : raster.Width() - 1;
    for (int x = left; x <= right; ++x) {
      const double sx = x + 0.5 - 1e-6;
      if (inDisc(sx, sy, x0, y0) || inDisc(sx, sy, x1, y1) || inBand(sx, sy)) {
        raster.Row(y)[x] = 0xFF000000u | rgb;
      }
    }
  }
}

struct Line {
  int x0, y0, x1, y1;
};

std::string Describe(const Line& l, int width, int height) {
  std::ostringstream text;
  text << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ") on " << width << "x"
       << height;
  return text.str();
}

// The first pixel where the two rasters differ, as text, or "" when they are equal.
std::string FirstDifference(const Raster& a, const Raster& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

// Each line on its own on a fresh raster, and all of them over one another on a shared one
// in alternating colours, so a pixel drawn in the wrong order or twice in the wrong colour
// shows too.
void ExpectSamePixels(const std::vector<Line>& lines, int width, int height) {
  Raster fastAll(width, height, kBackground), referenceAll(width, height, kBackground);
  int n = 0;
  for (const Line& l : lines) {
    Raster fast(width, height, kBackground), reference(width, height, kBackground);
    fast.PlotLine(l.x0, l.y0, l.x1, l.y1, kInk);
    ReferencePlotLine(reference, l.x0, l.y0, l.x1, l.y1, kInk);
    const std::string difference = FirstDifference(fast, reference);
    ASSERT_EQ(difference, "") << Describe(l, width, height);
    const std::uint32_t rgb = 0x010203u * static_cast<std::uint32_t>(++n % 80);
    fastAll.PlotLine(l.x0, l.y0, l.x1, l.y1, rgb);
    ReferencePlotLine(referenceAll, l.x0, l.y0, l.x1, l.y1, rgb);
  }
  EXPECT_EQ(FirstDifference(fastAll, referenceAll), "") << "all lines on one raster";
}

constexpr int kWidth = 37;
constexpr int kHeight = 23;

TEST(PlotLine, DrawsTheReferencesPixelsForATableOfLines) {
  const int w = kWidth, h = kHeight;
  // clang-format off
  std::vector<Line> lines = {
      // Along the axes, the diagonals and points.
      {3, 10, 30, 10}, {20, 2, 20, 21}, {7, 7, 7, 7}, {0, 0, 22, 22}, {22, 0, 0, 22},
      {0, 0, 0, 0}, {w - 1, h - 1, w - 1, h - 1}, {-1, 5, -1, 5}, {5, h, 5, h},
      // Shallow and steep, rising and falling, in both directions.
      {2, 20, 35, 11}, {2, 3, 35, 16}, {35, 11, 2, 20}, {35, 16, 2, 3},
      {15, 22, 21, 1}, {12, 1, 17, 22}, {21, 1, 15, 22}, {17, 22, 12, 1},
      // Slopes just off the axes and just off the diagonal.
      {0, 5, 36, 6}, {0, 6, 36, 5}, {5, 0, 6, 22}, {6, 0, 5, 22},
      {0, 0, 21, 22}, {0, 0, 22, 21}, {0, 22, 21, 0}, {0, 22, 22, 1},
      // One step of the minor axis, and long runs.
      {0, 0, 1, 22}, {1, 0, 0, 22}, {0, 0, 36, 1}, {0, 1, 36, 0}, {4, 4, 5, 5}, {4, 5, 5, 4},
      // Clipped at each edge, with the end beyond it and with the start beyond it.
      {-6, 5, 20, 9}, {20, 9, -6, 5}, {30, 5, w + 8, 12}, {w + 8, 12, 30, 5},
      {10, -7, 14, 12}, {14, 12, 10, -7}, {10, 12, 16, h + 9}, {16, h + 9, 10, 12},
      {-5, -5, 10, 3}, {-5, h + 4, 10, 3}, {w + 4, -5, 20, 10}, {w + 4, h + 4, 20, 10},
      // Through the whole image, corner to corner and beyond, and along the edge rows.
      {-3, -3, w + 3, h + 3}, {w + 3, -3, -3, h + 3}, {-9, 0, w + 9, 0}, {-9, h - 1, w + 9, h - 1},
      {0, -9, 0, h + 9}, {w - 1, -9, w - 1, h + 9}, {-40, -1, w + 40, h}, {-1, -40, w, h + 40},
      // Ends off the image on the same side, or missing a corner.
      {-5, -5, -2, 20}, {w, 0, w + 30, h}, {0, -9, w, -1}, {0, h, w, h + 20},
      {w - 3, -4, w + 4, 3}, {-4, 3, 3, -4}, {-4, h - 4, 3, h + 3}, {w - 4, h + 3, w + 3, h - 4},
      // Ends far off, so the pixels on the image lie deep inside the line.
      {-100000, 11, 100000, 12}, {-100000, -60000, 100000, 60000}, {18, -100000, 19, 100000},
      {-30000, 100000, 30000, -100000}, {-1000000, 7, 1000000, 7},
  };
  // clang-format on
  ExpectSamePixels(lines, w, h);
  // Images one pixel wide, one pixel high, and a single pixel.
  ExpectSamePixels(lines, 1, h);
  ExpectSamePixels(lines, w, 1);
  ExpectSamePixels(lines, 1, 1);
}

TEST(PlotLine, DrawsTheReferencesPixelsForSeededLines) {
  std::mt19937 random(20261223u);
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (const auto& [w, h] : {std::pair{kWidth, kHeight}, std::pair{64, 200}}) {
    std::vector<Line> lines;
    // Ends on and a little around the image.
    for (int i = 0; i < 3000; ++i) {
      lines.push_back(
          {uniform(-8, w + 8), uniform(-8, h + 8), uniform(-8, w + 8), uniform(-8, h + 8)});
    }
    // Long lines from far off, most of them missing the image or crossing it in a few pixels.
    for (int i = 0; i < 1000; ++i) {
      lines.push_back(
          {uniform(-5000, 5000), uniform(-5000, 5000), uniform(-5000, 5000), uniform(-5000, 5000)});
    }
    // Short lines anywhere near the image.
    for (int i = 0; i < 1000; ++i) {
      const int x = uniform(-3, w + 3), y = uniform(-3, h + 3);
      lines.push_back({x, y, x + uniform(-4, 4), y + uniform(-4, 4)});
    }
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ExpectSamePixels(lines, w, h);
  }
}

struct WideCase {
  double x0, y0, x1, y1;
};

std::string Describe(const WideCase& l, double width) {
  std::ostringstream text;
  text.precision(17);
  text << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ") width " << width;
  return text.str();
}

constexpr double kPens[] = {2, 3, 4, 5, 6, 7, 8};

// Each line on its own on a fresh raster, and all of them over one another in alternating
// colours on a shared one.
void ExpectSameWidePixels(const std::vector<WideCase>& lines, int width, int height) {
  for (double pen : kPens) {
    Raster fastAll(width, height, kBackground), referenceAll(width, height, kBackground);
    int n = 0;
    for (const WideCase& l : lines) {
      Raster fast(width, height, kBackground), reference(width, height, kBackground);
      fast.WideLine(l.x0, l.y0, l.x1, l.y1, pen, kInk);
      ReferenceWideLine(reference, l.x0, l.y0, l.x1, l.y1, pen, kInk);
      ASSERT_EQ(FirstDifference(fast, reference), "") << Describe(l, pen);
      const std::uint32_t rgb = 0x010203u * static_cast<std::uint32_t>(++n % 80);
      fastAll.WideLine(l.x0, l.y0, l.x1, l.y1, pen, rgb);
      ReferenceWideLine(referenceAll, l.x0, l.y0, l.x1, l.y1, pen, rgb);
    }
    EXPECT_EQ(FirstDifference(fastAll, referenceAll), "") << "all lines of width " << pen;
  }
}

// Wide round-capped lines through pixel centres (odd widths) and corners (even widths), at the
// device coordinates of a fractional scale, zero-length, and past every edge.
TEST(WideLine, DrawsTheReferencesPixelsForATableOfLines) {
  const double w = kWidth, h = kHeight;
  // clang-format off
  const std::vector<WideCase> lines = {
      {3.5, 10.5, 30.5, 10.5}, {20.5, 2.5, 20.5, 20.5}, {4, 4, 30, 18}, {30, 4, 4, 18},
      {0.5, 0.5, 22.5, 22.5}, {22.5, 0.5, 0.5, 22.5}, {7.5, 7.5, 7.5, 7.5}, {9, 9, 9, 9},
      {7.5, 7.5, 8.5, 7.5}, {7.5, 7.5, 7.5, 8.5}, {10, 10, 10.015625, 10},
      {2.5, 20.5, 35.5, 11.5}, {15.5, 22.5, 21.5, 1.5}, {1.875, 3.125, 33.75, 19.375},
      {-6, 5, 20, 9}, {30, 5, w + 8, 12}, {10, -7, 14, 12}, {10, 12, 16, h + 9},
      {-9, 0.5, w + 9, 0.5}, {-9, h - 0.5, w + 9, h - 0.5}, {0.5, -9, 0.5, h + 9},
      {w - 0.5, -9, w - 0.5, h + 9}, {-3, -3, w + 3, h + 3}, {w + 3, -3, -3, h + 3},
      {-5, -5, -2, 20}, {w + 1, 0, w + 30, h}, {-1.5, 4, -1.5, 12}, {w + 1.5, 4, w + 1.5, 12},
      // Lengths below the outline's 1/64 grid, and slopes a hair off the axes.
      {10, 10, 10.001, 10.002}, {10.5, 10.5, 10.5, 10.5078125}, {3, 11, 34, 11.0078125},
      {3, 11, 34, 11.015625}, {3, 11.5, 34, 11.5 + 1e-9}, {18, 1, 18.0078125, 22},
      {18.5, 1, 18.5 + 1e-9, 22}, {2, 3, 35, 4}, {35, 4, 2, 3}, {20, 1, 21, 22}, {21, 22, 20, 1},
      // Ends far off, so the pixels on the image lie deep inside the line.
      {-1e6, 11.5, 1e6, 12.5}, {-1e6, -6e5, 1e6, 6e5}, {18.5, -1e6, 19.5, 1e6},
      {-3e5, 1e6, 3e5, -1e6}, {-1e9, 7, 1e9, 7}, {20, -1e9, 20, 1e9}, {-1e9, -1e9, 1e9, 1e9},
      // Ends far off on the same side, so nothing is drawn.
      {-1e6, -5, 1e6, -6}, {-1e9, h + 9, 1e9, h + 6},
  };
  // clang-format on
  ExpectSameWidePixels(lines, kWidth, kHeight);
  ExpectSameWidePixels(lines, 1, kHeight);
  ExpectSameWidePixels(lines, kWidth, 1);
}

TEST(WideLine, DrawsTheReferencesPixelsForSeededLines) {
  std::mt19937 random(1223u);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  // Ends on the half-pixel and whole-pixel grid, as the surfaces pass them, and anywhere.
  const auto grid = [&](double lo, double hi, int i) {
    const double v = uniform(lo, hi);
    return i % 3 == 0 ? std::floor(v) + 0.5 : i % 3 == 1 ? std::floor(v) : v;
  };
  std::vector<WideCase> lines;
  for (int i = 0; i < 1500; ++i) {
    lines.push_back({grid(-8, kWidth + 8, i), grid(-8, kHeight + 8, i), grid(-8, kWidth + 8, i),
                     grid(-8, kHeight + 8, i)});
  }
  for (int i = 0; i < 500; ++i) {
    const double x = grid(-3, kWidth + 3, i), y = grid(-3, kHeight + 3, i);
    lines.push_back({x, y, x + grid(-3, 3, i), y + grid(-3, 3, i)});
  }
  ExpectSameWidePixels(lines, kWidth, kHeight);
}

// Lines between pixel corners, as a 2x screen draws its 1-pixel lines with a 2-pixel pen: along
// the rows and columns, on the diagonals and anywhere between, short and long, inside the
// image and past its edges.
TEST(WideLine, DrawsTheReferencesPixelsForLinesBetweenCorners) {
  std::mt19937 random(2027u);
  const auto whole = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::vector<WideCase> lines;
  for (int i = 0; i < 3000; ++i) {
    const int x0 = whole(-6, kWidth + 6), y0 = whole(-6, kHeight + 6);
    const int reach = i % 2 == 0 ? 4 : kWidth + 10;
    int x1 = x0 + whole(-reach, reach), y1 = y0 + whole(-reach, reach);
    if (i % 4 == 1) x1 = x0;
    if (i % 4 == 3) y1 = y0;
    if (i % 8 == 5) y1 = y0 + (x1 - x0);
    lines.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                     static_cast<double>(y1)});
  }
  ExpectSameWidePixels(lines, kWidth, kHeight);
}

// Long lines between pixel corners with a 2-pixel pen, from a rise of 1 in 7 (where each row's
// bounds are known to hold the band) to the slightest rises across the image.
TEST(WideLine, DrawsTheReferencesPixelsForLongLinesBetweenCornersAlmostAlongTheRows) {
  constexpr int kW = 1700, kH = 40;
  std::mt19937 random(1207u);
  const auto whole = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (int i = 0; i < 600; ++i) {
    const int rise = whole(1, 6);
    const int run = i < 200 ? 7 * rise - 2 + i % 5 : whole(7 * rise + 1, kW - 60);
    const int x0 = whole(40, 60), y0 = whole(12, 20);
    const int x1 = i % 2 == 1 ? x0 + run : x0 - std::min(run, 40);
    const int y1 = i % 4 < 2 ? y0 + rise : y0 - rise;
    Raster fast(kW, kH, kBackground), reference(kW, kH, kBackground);
    fast.WideLine(x0, y0, x1, y1, 2, kInk);
    ReferenceWideLine(reference, x0, y0, x1, y1, 2, kInk);
    ASSERT_EQ(FirstDifference(fast, reference), "") << Describe({x0, y0, x1, y1}, kW, kH);
  }
}

// The first pixel of the box (clipped to the rasters) where the two differ, or "".
std::string FirstDifferenceIn(const Raster& a, const Raster& b, int left, int top, int right,
                              int bottom) {
  for (int y = std::max(0, top); y <= std::min(a.Height() - 1, bottom); ++y) {
    for (int x = std::max(0, left); x <= std::min(a.Width() - 1, right); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

// Long lines as a surface passes them on a screen of each device scale: ends at the centres
// (odd pens) or corners (even pens) of window pixels times the scale, every pen of 2 to 8
// device pixels, steep and shallow, from end to end of the image and cut by its edges, and
// points. All on one raster in turn, each line checked over its box as it is drawn.
TEST(WideLine, DrawsTheReferencesPixelsAtEachDeviceScale) {
  constexpr int kW = 173, kH = 131;
  for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0, 0.884}) {
    std::mt19937 random(static_cast<unsigned>(scale * 1000));
    const auto uniform = [&](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int windowW = static_cast<int>(kW / scale), windowH = static_cast<int>(kH / scale);
    for (double pen : kPens) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " width " + std::to_string(pen));
      const double centre = static_cast<int>(pen) % 2 == 1 ? 0.5 : 0.0;
      const auto device = [&](int pixel) { return (pixel + centre) * scale; };
      Raster fast(kW, kH, kBackground), reference(kW, kH, kBackground);
      for (int i = 0; i < 400; ++i) {
        int a = uniform(-6, windowW + 6), b = uniform(-6, windowH + 6);
        int c = uniform(-6, windowW + 6), d = uniform(-6, windowH + 6);
        if (i % 5 == 0) {
          c = a + uniform(-3, 3);  // steep
        } else if (i % 5 == 1) {
          d = b + uniform(-3, 3);  // shallow
        } else if (i % 17 == 2) {
          c = a;  // a point
          d = b;
        }
        const WideCase l{device(a), device(b), device(c), device(d)};
        const std::uint32_t rgb = 0x010203u * static_cast<std::uint32_t>(i % 80 + 1);
        fast.WideLine(l.x0, l.y0, l.x1, l.y1, pen, rgb);
        ReferenceWideLine(reference, l.x0, l.y0, l.x1, l.y1, pen, rgb);
        const int reach = static_cast<int>(pen) + 2;
        ASSERT_EQ(FirstDifferenceIn(fast, reference, static_cast<int>(std::min(l.x0, l.x1)) - reach,
                                    static_cast<int>(std::min(l.y0, l.y1)) - reach,
                                    static_cast<int>(std::max(l.x0, l.x1)) + reach,
                                    static_cast<int>(std::max(l.y0, l.y1)) + reach),
                  "")
            << Describe(l, pen);
      }
      EXPECT_EQ(FirstDifference(fast, reference), "");
    }
  }
}

// Lines whose side passes exactly through pixels' sample points, 1e-6 left of and 1e-4 above
// the centres, where rounding alone decides the pixels (as it does for the reference): a side
// going 1 pixel across for 100 down from a corner at a pixel's centre meets that pixel's
// sample, and down the columns every column's; one along (157, 75) from a corner 90/64 left of
// and 43/64 above a centre (157 * 43 - 75 * 90 = 1) meets a sample every 75 rows.
TEST(WideLine, DrawsTheReferencesPixelsWhereASidePassesThroughSamples) {
  constexpr int kW = 300, kH = 300;
  struct Family {
    int ex, ey;          // the side's direction, in 64ths of a pixel
    double left, above;  // the corner's place from a pixel's centre
    int lengths[3];      // multiples of the direction
  };
  const Family families[] = {
      {1, 100, 0, 0, {1, 7, 160}},
      {-1, 100, 0, 0, {1, 7, 160}},
      {1, -100, 0, 0, {1, 7, 160}},
      {-1, -100, 0, 0, {1, 7, 160}},
      {157, 75, 90 / 64.0, 43 / 64.0, {1, 20, 100}},
      {-157, -75, 90 / 64.0, 43 / 64.0, {1, 20, 100}},
  };
  for (double pen : kPens) {
    const double r = pen / 2;
    for (const Family& f : families) {
      for (int k : f.lengths) {
        for (int corner : {0, 2}) {
          // Corner 0 is the start plus the normal, corner 2 the end less it: each starts a
          // side along the line's direction or against it, both of the same slope.
          const double dx = f.ex * k / 64.0, dy = f.ey * k / 64.0;
          const double length = std::sqrt(dx * dx + dy * dy);
          const double nx = -dy / length * r, ny = dx / length * r;
          for (int shift : {0, 3, 17, 40}) {
            const double cx = (f.ex > 0 ? 20.5 + shift : 279.5 - shift) - f.left;
            const double cy = (f.ey > 0 ? 20.5 + shift : 279.5 - shift) - f.above;
            const WideCase l = corner == 0 ? WideCase{cx - nx, cy - ny, cx - nx + dx, cy - ny + dy}
                                           : WideCase{cx + nx - dx, cy + ny - dy, cx + nx, cy + ny};
            Raster fast(kW, kH, kBackground), reference(kW, kH, kBackground);
            fast.WideLine(l.x0, l.y0, l.x1, l.y1, pen, kInk);
            ReferenceWideLine(reference, l.x0, l.y0, l.x1, l.y1, pen, kInk);
            ASSERT_EQ(FirstDifference(fast, reference), "") << Describe(l, pen);
          }
        }
      }
    }
  }
}

// Long lines all but along the rows, whose ends lie off the 1/64 grid: rounding the outline's
// corners tilts the band's sides, whose crossings then run far beyond the part of the segment
// within r of a row, and the row's bounds cut the band.
TEST(WideLine, DrawsTheReferencesPixelsWhereTheRowsBoundsCutTheBand) {
  constexpr int kW = 400, kH = 60;
  std::mt19937 random(884u);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  int cut = 0;
  for (int i = 0; i < 1200; ++i) {
    const double pen = kPens[i % 7];
    // Ends anywhere, and on the grids of scales 0.884 and 1.1.
    const double step = i % 3 == 0 ? 0.0 : i % 3 == 1 ? 0.884 : 1.1;
    const auto end = [&](double v) { return step > 0 ? std::floor(v / step) * step : v; };
    const bool far = i % 2 == 1;
    const double x0 = end(far ? uniform(-6000, -1000) : uniform(0, 40));
    const double x1 = end(far ? uniform(1400, 6400) : uniform(360, 400));
    const double y0 = end(uniform(15, 45));
    const double y1 = y0 + (i % 4 < 2 ? -1 : 1) * (pen + 1 + std::floor(uniform(0, 12)));
    Raster fast(kW, kH, kBackground), reference(kW, kH, kBackground);
    fast.WideLine(x0, y0, x1, y1, pen, kInk);
    ReferenceWideLine(reference, x0, y0, x1, y1, pen, kInk);
    ASSERT_EQ(FirstDifference(fast, reference), "") << Describe({x0, y0, x1, y1}, pen);
    Raster unbounded(kW, kH, kBackground);
    ReferenceWideLine(unbounded, x0, y0, x1, y1, pen, kInk, false);
    cut += FirstDifference(unbounded, reference) != "";
  }
  EXPECT_GT(cut, 30) << "lines whose rows' bounds cut the band";
}

// A surface's line as the window pixels holding its ends, cut to the drawing area and a margin,
// then scaled to device pixels: floor and the per-pixel plotter, or the wide pen.
void ReferenceSurfaceLine(const RasterSurface& surface, Raster& raster, int lineWidth, float x1,
                          float y1, float x2, float y2, int colour) {
  double a = surface.PixelX(x1), b = surface.PixelY(y1);
  double c = surface.PixelX(x2), d = surface.PixelY(y2);
  const double margin = lineWidth + 2;
  const layout::PixelRect inner = surface.Inner();
  if (!ClipLine(a, b, c, d, {-margin, -margin, inner.width + margin, inner.height + margin})) {
    return;
  }
  const double scale = surface.Scale();
  const double centre = lineWidth % 2 == 1 ? 0.5 : 0.0;
  const auto device = [&](double v) { return (std::floor(v) + centre) * scale; };
  const double ax = device(a), ay = device(b), bx = device(c), by = device(d);
  const int width = std::max(1, static_cast<int>(std::lround(lineWidth * scale)));
  if (width <= 1) {
    ReferencePlotLine(raster, static_cast<int>(std::floor(ax)), static_cast<int>(std::floor(ay)),
                      static_cast<int>(std::floor(bx)), static_cast<int>(std::floor(by)),
                      PaletteArgb(colour) & 0xFFFFFF);
  } else {
    ReferenceWideLine(raster, ax, ay, bx, by, width, PaletteArgb(colour) & 0xFFFFFF);
  }
}

// The plan view's surface at the design size, on scaled screens and on a page scaled down to
// fit, 1- to 4-pixel pens, with seeded lines in user coordinates near the picture and far
// beyond it.
TEST(RasterSurfaceLine, DrawsTheReferencesPixels) {
  std::mt19937 random(7u);
  const auto uniform = [&](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  const layout::Picture& plan = layout::PictureAt(1);
  for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0, 0.884}) {
    for (int lineWidth : {1, 2, 3, 4}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " width " + std::to_string(lineWidth));
      RasterSurface surface(plan, scale);
      surface.SetLineWidth(lineWidth);
      Raster reference(surface.Pixels().Width(), surface.Pixels().Height(), plan.background);
      for (int i = 0; i < 400; ++i) {
        const double reach = i % 4 == 0 ? 1e6 : 3000;
        const float x1 = uniform(-reach, reach), y1 = uniform(-reach, reach);
        const float x2 = uniform(-reach, reach), y2 = uniform(-reach, reach);
        const int colour = i % 16;
        surface.Line(x1, y1, x2, y2, colour);
        ReferenceSurfaceLine(surface, reference, lineWidth, x1, y1, x2, y2, colour);
      }
      EXPECT_EQ(FirstDifference(surface.Pixels(), reference), "");
    }
  }
}

}  // namespace
}  // namespace scatrix
