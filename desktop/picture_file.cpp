/*
 * Composes the three surfaces into one raster and encodes it as PNG in memory, leaving any writing
 * to disk to the caller.
 */
#include "desktop/picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace scatrix {

bool PicturesPng(const RasterSurface& plan, const RasterSurface& side, const RasterSurface& chart,
                 std::string& png, std::string& error) {
  const Raster page = ComposePictures(plan, side, chart);
  // Borrows the page's pixels, so the page must outlive the encoding.
  const QImage image(reinterpret_cast<const uchar*>(page.Bits()), page.Width(), page.Height(),
                     page.BytesPerLine(), QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = "the picture could not be encoded as PNG";
    return false;
  }
  // Reached only on success; a failure leaves the caller's string untouched.
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

}  // namespace scatrix
