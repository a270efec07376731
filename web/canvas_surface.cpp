#include "web/canvas_surface.h"

#include <cmath>

#include <emscripten.h>

namespace scatrix::web {

namespace {

// clang-format off
EM_JS(void, PagePresent, (int picture, std::uint8_t* bytes, int size), {
  ScatrixPage.Present(picture, HEAPU8.buffer, bytes, size);
});
EM_JS(void, PageDrawText, (int picture, std::uint8_t* bytes, int x, int y, const char* text), {
  ScatrixPage.DrawText(picture, HEAPU8.buffer, bytes, x, y, UTF8ToString(text));
});
// clang-format on

}  // namespace

void CanvasSurface::Line(float x1, float y1, float x2, float y2, int colour) {
  raster_.Line(x1, y1, x2, y2, colour);
  dirty_ = true;
}

void CanvasSurface::Box(float x1, float y1, float x2, float y2, int colour) {
  raster_.Box(x1, y1, x2, y2, colour);
  dirty_ = true;
}

void CanvasSurface::FilledBox(float x1, float y1, float x2, float y2, int colour) {
  raster_.FilledBox(x1, y1, x2, y2, colour);
  dirty_ = true;
}

void CanvasSurface::Clear() {
  raster_.Clear();
  dirty_ = true;
}

void CanvasSurface::Text(float x, float y, std::string_view text) {
  const double a = raster_.PixelX(x), b = raster_.PixelY(y);
  // Text that starts this far off the image cannot reach it.
  constexpr double kReach = 1e5;
  if (!(std::fabs(a) < kReach && std::fabs(b) < kReach)) return;
  ToBytes();
  const std::string s(text);
  PageDrawText(picture_, bytes_.data(), static_cast<int>(std::floor(a)),
               static_cast<int>(std::floor(b)), s.c_str());
  std::uint32_t* pixels = raster_.Pixels();
  const std::size_t count = bytes_.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &bytes_[4 * i];
    pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  dirty_ = true;
}

void CanvasSurface::ToBytes() {
  const std::size_t count = static_cast<std::size_t>(raster_.Width()) * raster_.Height();
  bytes_.resize(4 * count);
  const std::uint32_t* pixels = raster_.Pixels();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t rgb = pixels[i];
    std::uint8_t* p = &bytes_[4 * i];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
  }
}

void CanvasSurface::Present() {
  if (!dirty_) return;
  dirty_ = false;
  ToBytes();
  PagePresent(picture_, bytes_.data(), static_cast<int>(bytes_.size()));
}

}  // namespace scatrix::web
