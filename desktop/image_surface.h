#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include "core/raster.h"

namespace scatrix {

// Where a drawing surface sits in the window and how it looks, in Qt's terms: the outer box
// (border included) in window pixels, the user coordinates of its inner area, background, text
// colour and font.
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

// The shared raster of a picture shown as a QImage without a copy, with the texts drawn in the
// surface's font. At a device pixel ratio above 1 the raster holds that many pixels per window
// pixel and the image carries the ratio, so it is shown at the window's size, sharp.
class ImageSurface : public RasterSurface {
 public:
  explicit ImageSurface(int picture, double devicePixelRatio = 1.0);
  ImageSurface(const ImageSurface&) = delete;
  ImageSurface& operator=(const ImageSurface&) = delete;

  // The raster's pixels, everything drawn settled; valid as long as the surface.
  const QImage& Image() const {
    Settle();
    return image_;
  }
  const SurfaceLook& Look() const { return look_; }

 protected:
  void DrawText(int x, int y, std::string_view text) override;

 private:
  SurfaceLook look_;
  QImage image_;
};

}  // namespace scatrix
