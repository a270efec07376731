#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/form_layout.h"
#include "core/ports.h"

namespace scatrix {

// An RGB image, rows top to bottom, each pixel 0xFFRRGGBB: the memory layout of a 32-bit RGB
// image in the shells, which show it without a copy.
class Raster {
 public:
  Raster(int width, int height, std::uint32_t rgb);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::uint32_t* Bits() { return pixels_.data(); }
  const std::uint32_t* Bits() const { return pixels_.data(); }
  int BytesPerLine() const { return width_ * 4; }
  // The pixel as 0xFFRRGGBB; (x, y) must lie on the image.
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  bool Contains(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }

  void Fill(std::uint32_t rgb);
  // A 1-pixel line from one pixel to the other, both ends included; pixels off the image are
  // skipped. The minor coordinate is the floor of the exact one, the way a cosmetic pen of the
  // toolkits rounds. The ends' differences must fit an int.
  void PlotLine(int x0, int y0, int x1, int y1, std::uint32_t rgb);
  // A line `width` pixels wide with round caps between two points (pixel corners at whole
  // numbers): the pixels whose centres lie within width / 2 of the segment, as the toolkits'
  // aliased wide pens fill them; nothing when the two points coincide.
  void WideLine(double x0, double y0, double x1, double y1, double width, std::uint32_t rgb);
  // Every pixel of the rectangle, both corners included, that lies on the image.
  void FillRect(int left, int top, int right, int bottom, std::uint32_t rgb);
  // Copies `source` with its top-left pixel at (x, y); what falls off the image is dropped.
  void Blit(const Raster& source, int x, int y);

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// The device pixel of a window pixel's edge at a scale: the edge's position times the scale,
// rounded. The pictures and their borders are placed on the device pixels so.
int DeviceEdge(int pixel, double scale);

// One side of a ring of a border: device pixels, both corners included, and its colour.
struct BorderSide {
  int left, top, right, bottom;
  std::uint32_t rgb;
};

// How a surface's raster holds a pixel's channels: 0xFFRRGGBB words, the toolkit's 32-bit RGB
// images, or the bytes R, G, B, A in memory (0xFFBBGGRR words on a little-endian machine), a
// canvas's image data. Either is shown without a conversion.
enum class PixelOrder { Argb32, RgbaBytes };

// The 2-pixel sunken border of a picture round the box `outer` (window pixels, border included)
// at `scale` device pixels a window pixel, as the window's picture frames draw it: shadow and
// dark above and left, light and midlight below and right. Each ring is one window pixel wide,
// its edges rounded to device pixels as the pictures' places are. Drawn in order, a later side
// over an earlier one.
std::array<BorderSide, 8> SunkenBorder(const layout::PixelRect& outer, double scale = 1.0);
void DrawSunkenBorder(Raster& raster, const layout::PixelRect& outer, double scale = 1.0,
                      PixelOrder order = PixelOrder::Argb32);

// The colour of a palette index as 0xFFRRGGBB; indices outside wrap into the palette.
std::uint32_t PaletteArgb(int index);

// A drawing surface that draws into a Raster of its inner area: user coordinates, palette
// colours, clipping in double, line widths scaled with the device pixels. `scale` device
// pixels make one window pixel (1 for the design, 2 on a 2x screen, below 1 on a page scaled
// down to fit); the raster covers the device pixels between the inner area's edges in the
// window, each rounded (DeviceEdge), which is the inner area's size times the scale, give or
// take a pixel. A line is at least one device pixel wide and a filled box at least one device
// pixel each way at any scale. Text goes to DrawText, which each shell provides.
//
// Lines, boxes, widths and clearing wait in a queue, drawn in their order when the pixels are
// read (Pixels, TakeDirty, MutableImage, a text) or thousands are waiting: a run's lines then go
// into each raster together, picture by picture, which keeps the raster and the simulation's
// tables in the cache far more of the time than drawing each line as it comes.
class RasterSurface : public DrawingSurface {
 public:
  RasterSurface(const layout::Picture& picture, double scale = 1.0,
                PixelOrder order = PixelOrder::Argb32);

  void Line(float x1, float y1, float x2, float y2, int colour) override;
  void Box(float x1, float y1, float x2, float y2, int colour) override;
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override;
  void SetLineWidth(int pixels) override;
  void Text(float x, float y, std::string_view text) override;
  void Clear() override;

  // The raster with everything drawn so far.
  const Raster& Pixels() const {
    Settle();
    return raster_;
  }
  const layout::Picture& Layout() const { return picture_; }
  // The window pixels of the whole picture box, border included, and of its drawing area.
  layout::PixelRect Outer() const { return layout::ToPixels(picture_.twips); }
  layout::PixelRect Inner() const;
  double Scale() const { return scale_; }
  PixelOrder Order() const { return order_; }
  // True once something was drawn since the last TakeDirty.
  bool TakeDirty() {
    Settle();
    const bool was = dirty_;
    dirty_ = false;
    return was;
  }

  // User coordinates to continuous device pixel coordinates of the raster (0 .. width at the
  // right edge of the extent). Infinities stay infinite; NaN stays NaN.
  double PixelX(double x) const { return (x - picture_.userLeft) * scaleX_; }
  double PixelY(double y) const { return (y - picture_.userTop) * scaleY_; }

 protected:
  // Draws `text` with its top-left corner at window pixel (x, y) of the drawing area (the
  // raster shows it `scale` times as large), which lies
  // within reach of the image. Without a shell's glyphs nothing is drawn.
  virtual void DrawText(int /*x*/, int /*y*/, std::string_view /*text*/) {}
  Raster& MutableImage() {
    Settle();
    return raster_;
  }
  // Draws what waits.
  void Settle() const;

 private:
  struct Deferred {
    enum class Kind : std::uint8_t { Line, Box, FilledBox, LineWidth, Clear } kind;
    float a, b, c, d;
    int value;
  };
  static constexpr std::size_t kDeferredLimit = 8192;
  void Defer(const Deferred& drawing) {
    deferred_.push_back(drawing);
    if (deferred_.size() >= kDeferredLimit) Settle();
  }
  // The drawing of what waits, which changes only what is mutable: a surface's content is all
  // that was drawn on it, settled or not.
  void DrawLine(float x1, float y1, float x2, float y2, int colour) const;
  void DrawBox(float x1, float y1, float x2, float y2, int colour) const;
  void DrawFilledBox(float x1, float y1, float x2, float y2, int colour) const;
  void ApplyLineWidth(int pixels) const;

  // The device pixels of a line `pixels` window pixels wide, at least one.
  int DeviceLineWidth(int pixels) const;
  std::uint32_t Colour(int index) const { return palette_[index & (palette_.size() - 1)]; }

  layout::Picture picture_;
  double scale_;
  PixelOrder order_;
  // The palette and the background in the raster's pixel order.
  std::array<std::uint32_t, 16> palette_;
  std::uint32_t background_;
  mutable Raster raster_;
  int innerWidth_;
  int innerHeight_;
  double scaleX_;
  double scaleY_;
  mutable int lineWidth_ = 1;
  mutable int deviceLineWidth_;
  mutable bool dirty_ = false;
  mutable std::vector<Deferred> deferred_;
  mutable std::vector<Deferred> settling_;
};

// The three pictures as the window shows them at the surfaces' scale and in their pixel order
// (all three the same): the client area in the window's face colour, each picture's raster
// inside its sunken border at its place.
Raster ComposePictures(const RasterSurface& plan, const RasterSurface& side,
                       const RasterSurface& chart);

}  // namespace scatrix
