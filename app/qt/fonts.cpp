/*
 * Sets the application's appearance in one call: font fallbacks first, then the style, the palette
 * and the default font. Widgets can also call DesignFont themselves for a font sized in pixels,
 * which suits a layout placed in pixels.
 */
#include "app/qt/fonts.h"

#include <cmath>

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace scatrix {

void InstallDesignFonts() {
  // The substitutes are tried in the order given when the named family is not installed.
  QFont::insertSubstitutions(kRoundGothic, {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(kTimes, {QStringLiteral("Liberation Serif")});
  QFont::insertSubstitutions(kCentury, {QStringLiteral("TeX Gyre Schola"), QStringLiteral("Liberation Serif")});
}

QFont DesignFont(const QString& family, double points) {
  QFont font(family);
  // Points become pixels at a fixed 96 per inch, so 9 points give 12 pixels whatever resolution
  // the screen reports.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

void ApplyWindowLook(QApplication& app) {
  InstallDesignFonts();
  // The application takes ownership of the style object.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const QColor lightGrey(192, 192, 192);
  QPalette palette;
  palette.setColor(QPalette::Window, lightGrey);
  palette.setColor(QPalette::Button, lightGrey);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, lightGrey);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
  palette.setColor(QPalette::Mid, QColor(160, 160, 160));
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
  palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  app.setPalette(palette);
  app.setFont(DesignFont(kRoundGothic, 9));
}

}  // namespace scatrix
