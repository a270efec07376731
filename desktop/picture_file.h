#pragma once

#include <string>

#include "core/raster.h"

namespace scatrix {

// The three pictures placed as the window shows them (ComposePictures), encoded as PNG into
// `png`; false with a reason.
bool PicturesPng(const RasterSurface& plan, const RasterSurface& side, const RasterSurface& chart,
                 std::string& png, std::string& error);

}  // namespace scatrix
