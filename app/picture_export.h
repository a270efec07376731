#pragma once

#include <string>

#include "core/ports.h"

namespace scatrix {

// The three drawing surfaces of the window rendered off screen, for scatrix-batch --picture.
// Provided by the loadable module libscatrix_picture.so (built from desktop/picture_module.cpp),
// so that a batch run loads the toolkit only when a picture is asked for.
class PictureExport {
 public:
  virtual ~PictureExport() = default;
  // 1 = Picture1 (plan view), 2 = Picture2 (side view), 3 = Picture3 (spectrum chart).
  virtual DrawingSurface& Surface(int picture) = 0;
  // The three surfaces, placed as in the window at the scale the pictures were opened with,
  // encoded as one PNG into `png`; false with a reason. Where the bytes go is the caller's
  // business, so file names never pass through the toolkit's text type.
  virtual bool EncodePng(std::string& png, std::string& error) = 0;
};

// The three pictures drawn at `scale` device pixels a window pixel, as the window draws them on a
// screen of that device pixel ratio (1 for the design's pixels).
using OpenPictureExportFn = PictureExport* (*)(double scale);
inline constexpr const char* kOpenPictureExportSymbol = "ScatrixOpenPictureExport";

}  // namespace scatrix
