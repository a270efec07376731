#include <array>
#include <memory>

#include <QGuiApplication>

#include "app/picture_export.h"
#include "desktop/fonts.h"
#include "desktop/image_surface.h"
#include "desktop/picture_file.h"

namespace {

// The three pictures of the window drawn off screen at a device pixel ratio and composed by the
// shared raster as the window places them, borders included.
class OffscreenPictures : public scatrix::PictureExport {
 public:
  explicit OffscreenPictures(double scale)
      : surfaces_{std::make_unique<scatrix::ImageSurface>(1, scale),
                  std::make_unique<scatrix::ImageSurface>(2, scale),
                  std::make_unique<scatrix::ImageSurface>(3, scale)} {}

  scatrix::DrawingSurface& Surface(int picture) override {
    return *surfaces_.at(static_cast<std::size_t>(picture < 1 || picture > 3 ? 0 : picture - 1));
  }

  bool EncodePng(std::string& png, std::string& error) override {
    return scatrix::PicturesPng(*surfaces_[0], *surfaces_[1], *surfaces_[2], png, error);
  }

 private:
  std::array<std::unique_ptr<scatrix::ImageSurface>, 3> surfaces_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) scatrix::PictureExport* ScatrixOpenPictureExport(
    double scale) {
  static int argc = 1;
  static char name[] = "scatrix-picture";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
  scatrix::InstallDesignFonts();
  return new OffscreenPictures(scale);
}
