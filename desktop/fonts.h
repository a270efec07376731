#pragma once

#include <QFont>
#include <QString>

#include "core/form_layout.h"

class QApplication;

namespace scatrix {

// The window's design faces, requested by name; InstallDesignFonts maps each to an installed face.
inline const QString kRoundGothic = QStringLiteral("HG丸ｺﾞｼｯｸM-PRO");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kTimes = QStringLiteral("Times New Roman");
inline const QString kCentury = QStringLiteral("Century");
// The face of the English captions where the design has a Japanese one: the Latin letters of
// the Japanese faces are of one width and too wide for the captions' room.
inline const QString kArial = QStringLiteral("Arial");

// Maps the design faces onto installed ones: a rounded Japanese gothic, a Japanese gothic, a
// Times-metric serif, a Century-like serif and an Arial-metric sans serif.
void InstallDesignFonts();

// A design face at a point size of the 96-dpi design, as a pixel size so that every platform
// (X, off-screen) lays the window out alike.
QFont DesignFont(const QString& family, double points);
QFont DesignFont(layout::Face face, double points);

// The requested family name of a design face.
const QString& FaceFamily(layout::Face face);

// One style and one palette for the whole program, so the window looks the same everywhere.
void ApplyWindowLook(QApplication& app);

}  // namespace scatrix
