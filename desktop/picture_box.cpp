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

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), surface_.Image());
  drawFrame(&painter);
}

}  // namespace scatrix
