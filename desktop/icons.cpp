/*
 * Paints two 32 by 32 pixel icons in code with QPainter. Each icon function makes a fresh pixmap,
 * lays down its solid shapes and then has the shared photon helper draw a red track over them.
 * Later strokes cover earlier ones, so the order of the drawing calls is part of the picture.
 */
#include "desktop/icons.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace scatrix {

namespace {

// A photon drawn as a short wave ending in an arrow head.
void DrawPhoton(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  const QLineF axis(from, to);
  // The ends must differ, because the axis length is the divisor of this unit vector.
  const QPointF along = (to - from) / axis.length();
  const QPointF across(-along.y(), along.x());
  QPainterPath wave(from);
  const int steps = 24;
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // Two full waves of up to 2 pixels, damped to nothing at the tip so the line meets the arrow
    // head: step 3 has t = 0.125, sine 1 and a swing of 1.75.
    const double swing = 2.0 * std::sin(t * 4.0 * 3.141592653589793) * (1.0 - t);
    wave.lineTo(from + (to - from) * t + across * swing);
  }
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  QPolygonF head;
  head << to << to - along * 5 + across * 3 << to - along * 5 - across * 3;
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(head);
}

}  // namespace

QPixmap TubeIcon() {
  QPixmap pixmap(32, 32);
  // A new pixmap holds undefined pixels until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Glass envelope.
  p.setPen(QPen(QColor(40, 60, 110), 1.2));
  p.setBrush(QColor(170, 205, 235));
  p.drawRoundedRect(QRectF(2.5, 4.5, 27, 12), 6, 6);
  // Cathode on the left, bevelled tungsten anode on the right.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 90, 90));
  p.drawRect(QRectF(4, 8.5, 5, 4));
  p.setBrush(QColor(184, 115, 51));
  QPolygonF anode;
  anode << QPointF(19, 7) << QPointF(27, 7) << QPointF(27, 14) << QPointF(23, 14);
  p.drawPolygon(anode);
  // Electron beam to the focal spot.
  p.setPen(QPen(QColor(30, 30, 200), 1.0, Qt::DashLine));
  // The anode's slanted edge from (19, 7) to (23, 14) is at x = 21 when y = 10.5, so the beam ends
  // exactly on it.
  p.drawLine(QPointF(9, 10.5), QPointF(21, 10.5));
  DrawPhoton(p, QPointF(21, 13), QPointF(17, 30), QColor(255, 0, 0));
  return pixmap;
}

QPixmap PhantomFillIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor(192, 192, 192));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.0));
  p.setBrush(QColor(0, 128, 128));
  p.drawRect(QRectF(3.5, 14.5, 25, 13));
  DrawPhoton(p, QPointF(9, 1), QPointF(15, 21), QColor(255, 0, 0));
  p.setPen(QPen(QColor(0, 255, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
  // Starts where the photon ends, inside the slab, so the track appears to turn there.
  p.drawLine(QPointF(15, 21), QPointF(26, 25));
  return pixmap;
}

}  // namespace scatrix
