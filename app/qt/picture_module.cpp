/*
 * Draws the three pictures without a window and composes them into one PNG. The caller draws
 * through Surface into images that persist between calls; EncodePng lays them with their borders
 * on a fresh page and leaves them unchanged, so it can be called again as drawing goes on. The
 * exported function at the end sets up Qt where needed and hands out a new exporter.
 */
#include <array>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "app/picture_export.h"
#include "app/qt/fonts.h"
#include "app/qt/form2.h"
#include "app/qt/image_surface.h"

namespace {

// The three pictures of the window drawn off screen and composed as the window places them.
class OffscreenPictures : public scatrix::PictureExport {
 public:
  OffscreenPictures()
      : surfaces_{std::make_unique<scatrix::ImageSurface>(scatrix::PictureLook(1)),
                  std::make_unique<scatrix::ImageSurface>(scatrix::PictureLook(2)),
                  std::make_unique<scatrix::ImageSurface>(scatrix::PictureLook(3))} {}

  // A number outside 1..3 selects the first picture, so the index stays in range and at() does not
  // throw.
  scatrix::DrawingSurface& Surface(int picture) override {
    return *surfaces_.at(static_cast<std::size_t>(picture < 1 || picture > 3 ? 0 : picture - 1));
  }

  bool EncodePng(std::string& png, std::string& error) override {
    QImage page(scatrix::Form2::kWidth, scatrix::Form2::kHeight, QImage::Format_RGB32);
    page.fill(QColor(192, 192, 192));
    QPainter painter(&page);
    for (const auto& surface : surfaces_) {
      const scatrix::SurfaceLook& look = surface->Look();
      DrawSunkenBorder(painter, look.outer);
      painter.drawImage(look.Inner().topLeft(), surface->Image());
    }
    // Painting on the page must be finished before save reads it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !page.save(&buffer, "PNG")) {
      error = "the picture could not be encoded as PNG";
      return false;
    }
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
  }

 private:
  // The window's 2-pixel sunken border: grey and black above and left, white and light grey
  // below and right.
  static void DrawSunkenBorder(QPainter& painter, const QRect& outer) {
    const QRect r = outer.adjusted(0, 0, -1, -1);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    auto bevel = [&](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
      painter.setPen(topLeft);
      painter.drawLine(box.topLeft(), box.topRight());
      painter.drawLine(box.topLeft(), box.bottomLeft());
      // Drawn second, so the two corners both pairs of lines share, bottom left and top right,
      // take this colour.
      painter.setPen(bottomRight);
      painter.drawLine(box.bottomLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomRight());
    };
    bevel(r, QColor(128, 128, 128), Qt::white);
    bevel(inner, QColor(64, 64, 64), QColor(223, 223, 223));
  }

  std::array<std::unique_ptr<scatrix::ImageSurface>, 3> surfaces_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) scatrix::PictureExport* ScatrixOpenPictureExport() {
  // QGuiApplication keeps references to argc and argv for its whole life, so they are static
  // rather than locals of this call.
  static int argc = 1;
  static char name[] = "scatrix-picture";
  static char* argv[] = {name, nullptr};
  // An application object that already exists is used as it is. Otherwise the platform is set
  // first, because the constructor reads it, and the new object stays for the rest of the process.
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
  scatrix::InstallDesignFonts();
  // Made after the fonts are installed, since the surfaces take their looks, fonts included, on
  // construction. The caller owns the result.
  return new OffscreenPictures();
}
