#pragma once

#include <string_view>

#include "core/raster.h"

namespace scatrix::web {

// A picture of the page: the shared raster draws into its image, which holds the canvas's own
// bytes (R, G, B, A), the browser's text engine draws the glyphs into the same image in draw
// order, and the canvas shows the image straight from it. At a device pixel ratio above 1 the
// raster holds that many pixels per CSS pixel, so the canvas is sharp, as the window's pictures
// are.
class CanvasSurface : public RasterSurface {
 public:
  CanvasSurface(int picture, double devicePixelRatio)
      : RasterSurface(layout::PictureAt(picture), devicePixelRatio, PixelOrder::RgbaBytes),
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
