#pragma once

#include <string>

#include "core/ports.h"

namespace scatrix {

// The three drawing surfaces of the window rendered off screen, for scatrix-batch --picture.
// Provided by the loadable module libscatrix_picture.so (built from app/qt/picture_module.cpp),
// so that a batch run loads the toolkit only when a picture is asked for.
class PictureExport {
 public:
  virtual ~PictureExport() = default;
  // 1 = Picture1 (plan view), 2 = Picture2 (side view), 3 = Picture3 (spectrum chart).
  virtual DrawingSurface& Surface(int picture) = 0;
  // Writes the three surfaces, placed as in the window, into one PNG; false with a reason.
  virtual bool Save(const std::string& pngPath, std::string& error) = 0;
};

using OpenPictureExportFn = PictureExport* (*)();
inline constexpr const char* kOpenPictureExportSymbol = "ScatrixOpenPictureExport";

}  // namespace scatrix
