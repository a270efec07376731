#include "core/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "core/form_layout.h"
#include "core/window_colours.h"

namespace scatrix {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

int CountColour(const Raster& raster, std::uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) n += raster.Pixel(x, y) == (kOpaque | rgb);
  }
  return n;
}

// Both rings of the border reach the box's last column and row: a 417-pixel box keeps its
// light edges at columns 416 (outer ring) and 415 (inner ring).
TEST(SunkenBorder, FillsTwoRingsToTheBoxsLastPixel) {
  namespace c = window_colour;
  Raster raster(420, 420, c::kFace);
  DrawSunkenBorder(raster, {0, 0, 417, 417});
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  };
  for (const Probe& p :
       {Probe{0, 200, c::kBevelShadow}, Probe{200, 0, c::kBevelShadow},
        Probe{1, 200, c::kBevelDark}, Probe{200, 1, c::kBevelDark}, Probe{416, 200, c::kBevelLight},
        Probe{200, 416, c::kBevelLight}, Probe{415, 200, c::kBevelMidlight},
        Probe{200, 415, c::kBevelMidlight}, Probe{2, 2, c::kFace}, Probe{414, 414, c::kFace},
        Probe{417, 200, c::kFace}, Probe{200, 417, c::kFace}}) {
    EXPECT_EQ(raster.Pixel(p.x, p.y), kOpaque | p.rgb) << p.x << "," << p.y;
  }
}

// At any scale each picture's box is its border and its raster, every device pixel of it: the
// rings' and the raster's edges are the window pixels' edges rounded, so that no column or row
// of the face shows between them and neither covers the other.
TEST(ComposePictures, FillsEachBoxWithItsBorderAndItsRasterAtEveryScale) {
  namespace c = window_colour;
  const std::uint32_t red = 0xFF0000;
  for (const double scale : {1.0, 1.1, 1.25, 1.4, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 0.884}) {
    RasterSurface plan(layout::PictureAt(1), scale), side(layout::PictureAt(2), scale),
        chart(layout::PictureAt(3), scale);
    for (RasterSurface* s : {&plan, &side, &chart}) {
      const layout::Picture& p = s->Layout();
      s->FilledBox(static_cast<float>(p.userLeft), static_cast<float>(p.userTop),
                   static_cast<float>(p.userLeft + p.userWidth),
                   static_cast<float>(p.userTop + p.userHeight), 12);
    }
    const Raster page = ComposePictures(plan, side, chart);
    ASSERT_EQ(page.Width(), DeviceEdge(layout::kClientWidth, scale));
    ASSERT_EQ(page.Height(), DeviceEdge(layout::kClientHeight, scale));
    for (const RasterSurface* s : {&plan, &side, &chart}) {
      const layout::PixelRect o = s->Outer();
      // The colours met crossing the box from its first edge to its last: outside, the outer
      // ring, the inner ring, the raster, the inner ring, the outer ring, outside.
      const auto expect = [&](int start, int size, auto pixel, const char* across) {
        const auto e = [&](int window) { return DeviceEdge(window, scale); };
        const std::pair<int, std::uint32_t> spans[] = {{e(start), c::kFace},
                                                       {e(start + 1), c::kBevelShadow},
                                                       {e(start + 2), c::kBevelDark},
                                                       {e(start + size - 2), red},
                                                       {e(start + size - 1), c::kBevelMidlight},
                                                       {e(start + size), c::kBevelLight},
                                                       {e(start + size) + 1, c::kFace}};
        int from = e(start) - 1;
        for (const auto& [end, rgb] : spans) {
          for (int at = from; at < end; ++at) {
            ASSERT_EQ(pixel(at), kOpaque | rgb)
                << s->Layout().name << " at scale " << scale << ", " << across << " " << at;
          }
          from = end;
        }
      };
      const int row = DeviceEdge(o.top + o.height / 2, scale);
      const int column = DeviceEdge(o.left + o.width / 2, scale);
      expect(
          o.left, o.width, [&](int x) { return page.Pixel(x, row); }, "column");
      expect(
          o.top, o.height, [&](int y) { return page.Pixel(column, y); }, "row");
    }
  }
}

// Boxes from one pixel wide to wider than the image, inside it, across each edge and off it,
// each over a pattern: exactly the box's pixels on the image change.
TEST(RasterFillRect, FillsTheBoxsPixelsOnTheImageAndNoOthers) {
  constexpr int kW = 23, kH = 9;
  constexpr std::uint32_t kInk = 0x00FF00;
  const auto pattern = [](int x, int y) {
    return kOpaque | static_cast<std::uint32_t>(x * 31 + y);
  };
  for (int left = -3; left < kW + 2; left += 2) {
    for (int width = 0; width <= kW + 6; ++width) {
      for (const auto& [top, bottom] : {std::pair{2, 6}, std::pair{-4, 1}, std::pair{7, 12},
                                        std::pair{-2, kH + 2}, std::pair{5, 4}}) {
        Raster raster(kW, kH, 0);
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) raster.Row(y)[x] = pattern(x, y);
        }
        const int right = left + width - 1;
        raster.FillRect(left, top, right, bottom, kInk);
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            ASSERT_EQ(raster.Pixel(x, y), inside ? kOpaque | kInk : pattern(x, y))
                << "box " << left << "," << top << " to " << right << "," << bottom << " pixel "
                << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(RasterBlit, DropsWhatFallsOffTheImage) {
  Raster page(10, 10, 0x000000);
  const Raster tile(4, 4, 0xFF0000);
  page.Blit(tile, -2, 8);
  EXPECT_EQ(CountColour(page, 0xFF0000), 4);
  EXPECT_EQ(page.Pixel(0, 8), kOpaque | 0xFF0000);
  EXPECT_EQ(page.Pixel(1, 9), kOpaque | 0xFF0000);
  EXPECT_EQ(page.Pixel(2, 8), kOpaque);
}

// At a device scale of 2 each window pixel is a 2 x 2 block: a filled box covers exactly the
// blocks of the pixels it covers at scale 1, and a 1-pixel line becomes 2 device pixels wide.
TEST(RasterSurface, DrawsTheSamePictureAtTwiceTheResolution) {
  const layout::Picture& chart = layout::PictureAt(3);
  RasterSurface one(chart, 1.0);
  RasterSurface two(chart, 2.0);
  ASSERT_EQ(two.Pixels().Width(), 2 * one.Pixels().Width());
  ASSERT_EQ(two.Pixels().Height(), 2 * one.Pixels().Height());
  for (RasterSurface* s : {&one, &two}) s->FilledBox(1986, 2100, 2000, 1500, 12);
  const std::uint32_t red = 0xFF0000;
  int filled = 0;
  for (int y = 0; y < one.Pixels().Height(); ++y) {
    for (int x = 0; x < one.Pixels().Width(); ++x) {
      const bool inked = one.Pixels().Pixel(x, y) == (kOpaque | red);
      filled += inked;
      for (int v = 0; v < 2; ++v) {
        for (int u = 0; u < 2; ++u) {
          ASSERT_EQ(two.Pixels().Pixel(2 * x + u, 2 * y + v) == (kOpaque | red), inked)
              << x << "," << y;
        }
      }
    }
  }
  EXPECT_GT(filled, 100);

  RasterSurface line1(chart, 1.0);
  RasterSurface line2(chart, 2.0);
  for (RasterSurface* s : {&line1, &line2}) s->Line(1000, 300, 5500, 300, 8);
  EXPECT_EQ(CountColour(line2.Pixels(), 0x808080), 4 * CountColour(line1.Pixels(), 0x808080));
}

// A surface whose texts are white blocks, drawn on the raster as they come.
class BlockTextSurface : public RasterSurface {
 public:
  using RasterSurface::RasterSurface;

 protected:
  void DrawText(int x, int y, std::string_view text) override {
    MutableImage().FillRect(x, y, x + 5 * static_cast<int>(text.size()), y + 7, 0xFFFFFF);
  }
};

// Drawing waits until the pixels are read: a surface read only now and then shows at each
// reading exactly what one read after every drawing shows, through a first stretch of more
// drawings than wait at once, texts drawn between lines, clearings and changes of width; a
// reading straight after another finds nothing new drawn.
TEST(RasterSurface, ShowsAtEachReadingEverythingDrawnInItsOrder) {
  std::mt19937 random(4242u);
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (const double scale : {1.0, 2.0}) {
    BlockTextSurface lazy(layout::PictureAt(1), scale), eager(layout::PictureAt(1), scale);
    const auto read = [&](int i) {
      ASSERT_EQ(lazy.TakeDirty(), eager.TakeDirty()) << "drawing " << i;
      const Raster& l = lazy.Pixels();
      const Raster& e = eager.Pixels();
      ASSERT_TRUE(std::equal(l.Bits(), l.Bits() + l.Width() * l.Height(), e.Bits()))
          << "at scale " << scale << ", read after drawing " << i;
    };
    for (int i = 0; i < 40000; ++i) {
      const float a = static_cast<float>(uniform(-2600, 2600)),
                  b = static_cast<float>(uniform(-2600, 2600)),
                  c = static_cast<float>(uniform(-2600, 2600)),
                  d = static_cast<float>(uniform(-2600, 2600));
      // The first 20,000 go without a text or a reading.
      const int colour = uniform(0, 15), kind = uniform(0, i < 20000 ? 9989 : 9999);
      for (RasterSurface* s :
           {static_cast<RasterSurface*>(&lazy), static_cast<RasterSurface*>(&eager)}) {
        if (kind < 9000) {
          s->Line(a, b, c, d, colour);
        } else if (kind < 9400) {
          s->FilledBox(a, b, c, d, colour);
        } else if (kind < 9700) {
          s->Box(a, b, c, d, colour);
        } else if (kind < 9990) {
          s->SetLineWidth(1 + colour % 3);
        } else if (kind < 9995) {
          s->Text(a, b, "keV");
        } else {
          s->Clear();
        }
      }
      eager.Pixels();
      if ((i >= 20000 && uniform(0, 9999) == 0) || i == 39999) {
        read(i);
        read(i);
      }
    }
  }
}

// At 1.25 a 1-pixel grid line stays 1 device pixel wide wherever it falls, instead of 1 or 2
// pixels after scaling the design-size picture.
TEST(RasterSurface, KeepsGridLinesEvenAtAFractionalScale) {
  RasterSurface chart(layout::PictureAt(3), 1.25);
  for (int x = 1300; x <= 5200; x += 300) chart.Line(x, 100, x, 2100, 8);
  const Raster& pixels = chart.Pixels();
  const int row = pixels.Height() / 2;
  int run = 0;
  for (int x = 0; x < pixels.Width(); ++x) {
    if (pixels.Pixel(x, row) == (kOpaque | 0x808080)) {
      ++run;
    } else {
      EXPECT_LE(run, 1) << "a grid line " << run << " pixels wide ending at " << x;
      run = 0;
    }
  }
  EXPECT_EQ(CountColour(pixels, 0x808080) % 14, 0);
}

// On a page scaled below 1 every window pixel of a box keeps a device pixel: the chart's bars,
// one window pixel wide each, stay whole and side by side, with no bar and no gap lost.
TEST(RasterSurface, KeepsEveryBarOnAPageScaledBelowOne) {
  const layout::Picture& chart = layout::PictureAt(3);
  for (double scale : {0.884, 0.75, 0.5}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    RasterSurface all(chart, scale);
    const std::uint32_t red = 0xFF0000;
    int previousLast = -1;
    for (int bin = 1; bin <= 150; ++bin) {
      const float x = static_cast<float>(1000 + 15 * bin);
      RasterSurface one(chart, scale);
      one.FilledBox(x - 14, 2100, x, 1500, 12);
      all.FilledBox(x - 14, 2100, x, 1500, 12);
      const Raster& pixels = one.Pixels();
      const int row = static_cast<int>(one.PixelY(1800) * scale);
      int first = -1, last = -1;
      for (int column = 0; column < pixels.Width(); ++column) {
        if (pixels.Pixel(column, row) != (kOpaque | red)) continue;
        if (first < 0) first = column;
        last = column;
      }
      ASSERT_GE(first, 0) << "bin " << bin << " dropped out";
      if (bin > 1) {
        EXPECT_LE(first, previousLast + 1) << "a gap before bin " << bin;
      }
      previousLast = std::max(previousLast, last);
    }
    const Raster& pixels = all.Pixels();
    const int row = static_cast<int>(all.PixelY(1800) * scale);
    int run = 0, runs = 0;
    for (int column = 0; column < pixels.Width(); ++column) {
      const bool inked = pixels.Pixel(column, row) == (kOpaque | red);
      runs += inked && run == 0;
      run = inked ? run + 1 : 0;
    }
    EXPECT_EQ(runs, 1) << "the bars side by side make one run";
  }
}

// Lines of every pen keep at least one device pixel in each column they cross, down to a
// third of the design size.
TEST(RasterSurface, KeepsLinesAtLeastOneDevicePixelWideBelowOne) {
  const layout::Picture& chart = layout::PictureAt(3);
  for (double scale : {0.884, 0.5, 0.3}) {
    for (int width : {1, 2, 3}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " width " + std::to_string(width));
      RasterSurface surface(chart, scale);
      surface.SetLineWidth(width);
      surface.Line(1000, 1250, 5500, 1250, 8);
      surface.Line(3000, 300, 3000, 2100, 8);
      const Raster& pixels = surface.Pixels();
      const auto inked = [&](int x, int y) { return pixels.Pixel(x, y) == (kOpaque | 0x808080); };
      const int x0 = surface.PixelX(1000) * scale + 2, x1 = surface.PixelX(5500) * scale - 2;
      for (int x = static_cast<int>(x0); x <= x1; ++x) {
        int n = 0;
        for (int y = 0; y < pixels.Height(); ++y) n += inked(x, y);
        ASSERT_GE(n, 1) << "column " << x;
      }
      const int y0 = surface.PixelY(300) * scale + 2, y1 = surface.PixelY(2100) * scale - 2;
      for (int y = static_cast<int>(y0); y <= y1; ++y) {
        int n = 0;
        for (int x = 0; x < pixels.Width(); ++x) n += inked(x, y);
        ASSERT_GE(n, 1) << "row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace scatrix
