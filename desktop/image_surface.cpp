/*
 * Turns a picture's layout row into Qt types and lets Qt work directly on the raster's memory. The
 * surface keeps one read-only image over the pixels for showing, while text is painted through a
 * short-lived writable image over the same pixels, so it appears in the shown one without a copy.
 * Both images carry the surface's scale, which keeps painter coordinates in window pixels.
 */
#include "desktop/image_surface.h"

#include <QPainter>

#include "desktop/fonts.h"
#include "core/form_layout.h"

namespace scatrix {

SurfaceLook PictureLook(int picture) {
  const layout::Picture& row = layout::PictureAt(picture);
  const layout::PixelRect outer = layout::ToPixels(row.twips);
  SurfaceLook look;
  look.outer = QRect(outer.left, outer.top, outer.width, outer.height);
  look.border = layout::kPictureBorder;
  look.userLeft = row.userLeft;
  look.userTop = row.userTop;
  look.userWidth = row.userWidth;
  look.userHeight = row.userHeight;
  look.background = QColor(QRgb(row.background));
  look.textColour = QColor(QRgb(row.textColour));
  look.font = DesignFont(row.face, row.points);
  return look;
}

QColor PaletteColour(int index) { return QColor(QRgb(PaletteArgb(index))); }

// The base class is built first, so its pixels exist when the image wraps them. The image does not
// own that memory.
ImageSurface::ImageSurface(int picture, double devicePixelRatio)
    : RasterSurface(layout::PictureAt(picture), devicePixelRatio),
      look_(PictureLook(picture)),
      image_(reinterpret_cast<const uchar*>(Pixels().Bits()), Pixels().Width(), Pixels().Height(),
             Pixels().BytesPerLine(), QImage::Format_RGB32) {
  image_.setDevicePixelRatio(Scale());
}

void ImageSurface::DrawText(int x, int y, std::string_view text) {
  // A wrapper of its own, so that painting never detaches the shown image from the raster.
  Raster& raster = MutableImage();
  QImage target(reinterpret_cast<uchar*>(raster.Bits()), raster.Width(), raster.Height(),
                raster.BytesPerLine(), QImage::Format_RGB32);
  target.setDevicePixelRatio(Scale());
  QPainter painter(&target);
  painter.setFont(look_.font);
  painter.setPen(look_.textColour);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(look_.font);
  // Qt places text by its baseline, so adding the ascent makes y the top of the line: y = 40 with
  // an ascent of 12 gives a baseline at 52.
  painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

}  // namespace scatrix
