#include "desktop/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace scatrix {

PictureBox::PictureBox(int picture, QWidget* parent)
    : QFrame(parent), surface_(picture, parent ? parent->devicePixelRatioF() : 1.0) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setLineWidth(surface_.Look().border);
  setGeometry(surface_.Look().outer);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::FlushDrawing() {
  if (surface_.TakeDirty()) update();
}

// In the window's device pixels, where the composed pictures place the image and the border's
// rings, so that every device pixel of the box is painted once at any ratio.
void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double ratio = surface_.Scale();
  const layout::PixelRect outer = surface_.Outer();
  const layout::PixelRect inner = surface_.Inner();
  painter.scale(1.0 / ratio, 1.0 / ratio);
  painter.translate(-outer.left * ratio, -outer.top * ratio);
  const QImage& image = surface_.Image();
  painter.drawImage(
      QRect(QPoint(DeviceEdge(inner.left, ratio), DeviceEdge(inner.top, ratio)), image.size()),
      image);
  for (const BorderSide& side : SunkenBorder(outer, ratio)) {
    painter.fillRect(QRect(QPoint(side.left, side.top), QPoint(side.right, side.bottom)),
                     QColor(QRgb(side.rgb)));
  }
}

}  // namespace scatrix
