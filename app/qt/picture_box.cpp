/*
 * A framed widget that shows its surface's image: drawing changes only the image, FlushDrawing
 * requests a repaint when something new was drawn, and paintEvent copies the whole image.
 */
#include "app/qt/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace scatrix {

PictureBox::PictureBox(const SurfaceLook& look, QWidget* parent) : QFrame(parent), surface_(look) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setLineWidth(look.border);
  setGeometry(look.outer);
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
