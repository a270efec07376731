#pragma once

#include <optional>
#include <string_view>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace scatrix {

// What the window needs to know of the screen it opens on, in device-independent pixels as Qt
// reports them at the scale it runs at.
struct ScreenRoom {
  double devicePixelRatio = 1;  // the scale the window would be drawn at
  int availableWidth = 0;       // the screen less panels and docks
  int availableHeight = 0;
};

// The room a window manager's frame takes round the window, in physical pixels: a title bar and
// thin borders (decorations are not scaled with the program).
inline constexpr int kFrameTitle = 32;
inline constexpr int kFrameBorder = 4;

// Margins in physical pixels as the toolkit's device-independent ones at the scale given, rounded
// up, so that a frame placed by them never reaches beyond where it was placed.
QMargins InToolkitPixels(const QMargins& physical, double devicePixelRatio);

// That frame at the scale given: what is reserved round the window until a window manager has
// framed it and told its real frame.
QMargins EstimatedFrame(double devicePixelRatio);

// Where a window's frame of the size given goes in the room (the screen less panels): centred,
// but never above or left of the room, so that the title bar stays on the screen when the frame
// is larger than the room.
QPoint FrameTopLeft(const QRect& room, QSize frame);

// The scale the fixed-size window (its client width x height in design pixels) is drawn at so
// that it and its frame fit the available room: the current one when it fits, else the largest
// that fits, but never below 1 (Qt's widgets are clipped at scales below 1). Empty when the
// current scale fits, is 1 or less already or is no finite number; a window that does not fit at
// 1 scrolls inside the room instead (Form2::FitInto).
std::optional<double> FittingScale(const ScreenRoom& room, int clientWidth, int clientHeight);

// Whether a value of QT_SCALE_FACTOR, read as Qt reads it, is a scale the window can be drawn
// at: a finite number above 0. Qt takes any number it can read there, and at 0, below 0 or not
// finite the window has no size that can be shown.
bool UsableScaleFactor(std::string_view value);

}  // namespace scatrix
