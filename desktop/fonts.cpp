/*
 * Gives the application its fonts, style and colours. ApplyWindowLook is the entry point: it
 * registers the font substitutes first, then sets the style, the palette and the default font. The
 * substitutes live in a table that Qt keeps for the whole program, so the fonts built here carry
 * only the requested family name.
 */
#include "desktop/fonts.h"

#include <cstdint>

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace scatrix {

void InstallDesignFonts() {
  // Substitutes are tried in list order: MotoyaLMaru comes before IPAGothic.
  QFont::insertSubstitutions(kRoundGothic,
                             {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(kTimes, {QStringLiteral("Liberation Serif")});
  QFont::insertSubstitutions(kArial, {QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(
      kCentury, {QStringLiteral("TeX Gyre Schola"), QStringLiteral("Liberation Serif")});
}

QFont DesignFont(const QString& family, double points) {
  QFont font(family);
  font.setPixelSize(layout::PointsToPixels(points));
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

const QString& FaceFamily(layout::Face face) {
  switch (face) {
    case layout::Face::RoundGothic: return kRoundGothic;
    case layout::Face::Gothic: return kGothic;
    case layout::Face::Times: return kTimes;
    // Century shares the return below the switch with values outside the enumeration, so a
    // reference to a lasting string comes back in every case.
    case layout::Face::Century: break;
  }
  return kCentury;
}

QFont DesignFont(layout::Face face, double points) { return DesignFont(FaceFamily(face), points); }

void ApplyWindowLook(QApplication& app) {
  InstallDesignFonts();
  // The application takes ownership of the style.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  namespace c = window_colour;
  // QColor ignores the top byte of a QRgb, so the 0xRRGGBB constants, whose top byte is zero,
  // still give opaque colours.
  const auto rgb = [](std::uint32_t colour) { return QColor(QRgb(colour)); };
  const QColor lightGrey = rgb(c::kFace);
  // Setting a role without naming a colour group sets it for active, inactive and disabled widgets
  // alike.
  QPalette palette;
  palette.setColor(QPalette::Window, lightGrey);
  palette.setColor(QPalette::Button, lightGrey);
  palette.setColor(QPalette::WindowText, rgb(c::kBlack));
  palette.setColor(QPalette::ButtonText, rgb(c::kBlack));
  palette.setColor(QPalette::Text, rgb(c::kBlack));
  palette.setColor(QPalette::Base, rgb(c::kWhite));
  palette.setColor(QPalette::AlternateBase, lightGrey);
  palette.setColor(QPalette::Light, rgb(c::kBevelLight));
  palette.setColor(QPalette::Midlight, rgb(c::kBevelMidlight));
  palette.setColor(QPalette::Mid, rgb(c::kBevelMid));
  palette.setColor(QPalette::Dark, rgb(c::kBevelShadow));
  palette.setColor(QPalette::Shadow, rgb(c::kBevelDark));
  palette.setColor(QPalette::Highlight, rgb(c::kHighlight));
  palette.setColor(QPalette::HighlightedText, rgb(c::kWhite));
  palette.setColor(QPalette::ToolTipBase, rgb(c::kToolTip));
  palette.setColor(QPalette::ToolTipText, rgb(c::kBlack));
  app.setPalette(palette);
  // Nine points at 96 dpi are 9 * 96 / 72 = 12 pixels.
  app.setFont(DesignFont(kRoundGothic, 9));
}

}  // namespace scatrix
