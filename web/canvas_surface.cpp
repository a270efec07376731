/*
 * Passes the raster's own pixels to the page, which adds glyphs and shows them.
 */
#include "web/canvas_surface.h"

#include "web/page_bridge.h"

namespace scatrix::web {

namespace {

std::uint8_t* Bytes(Raster& image) { return reinterpret_cast<std::uint8_t*>(image.Bits()); }

}  // namespace

void CanvasSurface::DrawText(int x, int y, std::string_view text) {
  page::DrawText(picture_, Bytes(MutableImage()), x, y, text);
}

void CanvasSurface::Present() {
  // The first call shows the picture even if nothing was drawn.
  if (!TakeDirty() && shown_) return;
  shown_ = true;
  page::ShowPicture(picture_, Bytes(MutableImage()));
}

}  // namespace scatrix::web
