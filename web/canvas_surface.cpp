#include "web/canvas_surface.h"

#include "web/page_bridge.h"

namespace scatrix::web {

void CanvasSurface::DrawText(int x, int y, std::string_view text) {
  ToBytes();
  page::DrawText(picture_, bytes_.data(), x, y, text);
  FromBytes();
}

void ToRgba(const Raster& image, std::vector<std::uint8_t>& bytes) {
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  bytes.resize(4 * count);
  const std::uint32_t* pixels = image.Bits();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t argb = pixels[i];
    std::uint8_t* p = &bytes[4 * i];
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = 255;
  }
}

void CanvasSurface::ToBytes() { ToRgba(Pixels(), bytes_); }

void CanvasSurface::FromBytes() {
  Raster& image = MutableImage();
  std::uint32_t* pixels = image.Bits();
  const std::size_t count = bytes_.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &bytes_[4 * i];
    pixels[i] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
}

void CanvasSurface::Present() {
  if (!TakeDirty() && shown_) return;
  shown_ = true;
  ToBytes();
  page::ShowPicture(picture_, bytes_.data(), static_cast<int>(bytes_.size()));
}

}  // namespace scatrix::web
