#pragma once

#include <string_view>

#include "core/raster.h"

namespace scatrix::web {

// A picture of the page: the shared raster draws into its image, which holds the canvas's own
// bytes (R, G, B, A), the browser's text engine draws the glyphs into the same image in draw
// order, and the canvas shows the image straight from it. The raster holds as many pixels per
// window pixel as the page shows on the screen (PictureRatio), so that the canvas is sharp on a
// 2x screen and keeps every line on a form scaled down to fit, as the window's pictures do.
class CanvasSurface : public RasterSurface {
 public:
  CanvasSurface(int picture, double pictureRatio)
      : RasterSurface(layout::PictureAt(picture), pictureRatio, PixelOrder::RgbaBytes),
        picture_(picture) {}

  // Shows the image on the canvas when it changed since it was last shown.
  void Present();

 protected:
  void DrawText(int x, int y, std::string_view text) override;

 private:
  int picture_;
  bool shown_ = false;
};

}  // namespace scatrix::web
