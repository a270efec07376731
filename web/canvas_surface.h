#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/raster.h"

namespace scatrix::web {

// A picture of the page: the shared raster draws into its image, the browser's text engine
// draws the glyphs into the same image in draw order, and the canvas shows the image.
class CanvasSurface : public DrawingSurface {
 public:
  CanvasSurface(int picture, const RasterSurface& raster) : picture_(picture), raster_(raster) {}

  void Line(float x1, float y1, float x2, float y2, int colour) override;
  void Box(float x1, float y1, float x2, float y2, int colour) override;
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override;
  void SetLineWidth(int pixels) override { raster_.SetLineWidth(pixels); }
  void Text(float x, float y, std::string_view text) override;
  void Clear() override;

  // Shows the image on the canvas when it changed since it was last shown.
  void Present();

 private:
  // The raster's pixels as the canvas takes them (RGBA bytes).
  void ToBytes();

  int picture_;
  RasterSurface raster_;
  std::vector<std::uint8_t> bytes_;
  bool dirty_ = true;
};

}  // namespace scatrix::web
