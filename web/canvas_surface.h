#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/raster.h"

namespace scatrix::web {

// The raster's 0xFFRRGGBB words as the canvas takes them: the bytes R, G, B, A of each pixel.
void ToRgba(const Raster& image, std::vector<std::uint8_t>& bytes);

// A picture of the page: the shared raster draws into its image, the browser's text engine
// draws the glyphs into the same image in draw order, and the canvas shows the image. At a
// device pixel ratio above 1 the raster holds that many pixels per CSS pixel, so the canvas is
// sharp, as the window's pictures are.
class CanvasSurface : public RasterSurface {
 public:
  CanvasSurface(int picture, double devicePixelRatio)
      : RasterSurface(layout::PictureAt(picture), devicePixelRatio), picture_(picture) {}

  // Shows the image on the canvas when it changed since it was last shown.
  void Present();

 protected:
  void DrawText(int x, int y, std::string_view text) override;

 private:
  // The raster's pixels as the canvas takes them (RGBA bytes), and back.
  void ToBytes();
  void FromBytes();

  int picture_;
  std::vector<std::uint8_t> bytes_;
  bool shown_ = false;
};

}  // namespace scatrix::web
