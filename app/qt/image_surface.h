#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "core/ports.h"

namespace scatrix {

// Where a drawing surface sits in the window and how it looks: the outer box (border included)
// in window pixels, the user coordinates of its inner area, background, text colour and font.
struct SurfaceLook {
  QRect outer;
  int border = 2;
  double userLeft = 0, userTop = 0, userWidth = 1, userHeight = 1;
  QColor background;
  QColor textColour;
  QFont font;
  QRect Inner() const { return outer.adjusted(border, border, -border, -border); }
};

// The plan view, the side view and the spectrum chart (1, 2, 3) as the window places them.
SurfaceLook PictureLook(int picture);

// The colour of a palette index 0..15; indices outside wrap into the palette.
QColor PaletteColour(int index);
QRgb PaletteRgb(int index);

// A 1-pixel line from one pixel to the other, both ends included, written straight into the
// scanlines of an RGB32 image; pixels off the image are skipped. The same pixels, to within one,
// as a cosmetic QPainter line between the two points.
void PlotLine(QImage& image, QPoint from, QPoint to, QRgb colour);
// Every pixel of the rectangle (corners included) that lies on the RGB32 image, as
// QPainter::fillRect fills it.
void FillRect(QImage& image, const QRect& rect, QRgb colour);

// A persistent image of a surface's inner area with its user coordinates. Every primitive goes
// straight into the image; a widget or an exported PNG only shows it.
class ImageSurface : public DrawingSurface {
 public:
  explicit ImageSurface(const SurfaceLook& look);

  void Line(float x1, float y1, float x2, float y2, int colour) override;
  void Box(float x1, float y1, float x2, float y2, int colour) override;
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override;
  void SetLineWidth(int pixels) override;
  void Text(float x, float y, std::string_view text) override;
  void Clear() override;

  const QImage& Image() const { return image_; }
  const SurfaceLook& Look() const { return look_; }
  int LineWidth() const { return lineWidth_; }
  // True once something was drawn since the last TakeDirty.
  bool TakeDirty() {
    const bool was = dirty_;
    dirty_ = false;
    return was;
  }

  // User coordinates to continuous pixel coordinates of the image (0 .. width at the right edge
  // of the extent). Infinities stay infinite; NaN stays NaN.
  double PixelX(double x) const { return (x - look_.userLeft) * scaleX_; }
  double PixelY(double y) const { return (y - look_.userTop) * scaleY_; }

 private:
  QImage image_;
  SurfaceLook look_;
  double scaleX_;
  double scaleY_;
  int lineWidth_ = 1;
  bool dirty_ = false;
};

}  // namespace scatrix
