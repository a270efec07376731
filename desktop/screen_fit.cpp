/*
 * Sizes and places the window by arithmetic alone, without touching a screen. The frame constants
 * are physical pixels and the screen's room device-independent ones, so one is converted by the
 * device pixel ratio before the two are compared.
 */
#include "desktop/screen_fit.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>

namespace scatrix {

std::optional<double> FittingScale(const ScreenRoom& room, int clientWidth, int clientHeight) {
  const double scale = room.devicePixelRatio;
  if (!std::isfinite(scale)) return std::nullopt;
  const double width = room.availableWidth * scale;  // physical pixels
  const double height = room.availableHeight * scale;
  const double needWidth = clientWidth * scale + 2 * kFrameBorder;
  const double needHeight = clientHeight * scale + kFrameTitle + kFrameBorder;
  if ((needWidth <= width && needHeight <= height) || scale <= 1) return std::nullopt;
  // At scale 2 with 960 x 540 available, a client of 800 x 700 needs 1608 x 1436 of 1920 x 1080
  // physical pixels; the height decides, 1044 / 700 = 1.491, giving 1.49.
  const double fit = std::min((width - 2 * kFrameBorder) / clientWidth,
                              (height - kFrameTitle - kFrameBorder) / clientHeight);
  // Two decimals, rounded down, so that the rounding never makes it too large again.
  return std::max(1.0, std::floor(fit * 100) / 100);
}

QMargins InToolkitPixels(const QMargins& physical, double devicePixelRatio) {
  const auto up = [devicePixelRatio](int pixels) {
    // A title bar of 32 at scale 1.5 is 21.3, so 22.
    return static_cast<int>(std::ceil(pixels / devicePixelRatio));
  };
  return {up(physical.left()), up(physical.top()), up(physical.right()), up(physical.bottom())};
}

QMargins EstimatedFrame(double devicePixelRatio) {
  return InToolkitPixels({kFrameBorder, kFrameTitle, kFrameBorder, kFrameBorder}, devicePixelRatio);
}

QPoint FrameTopLeft(const QRect& room, QSize frame) {
  QRect placed(QPoint(), frame);
  placed.moveCenter(room.center());
  return {std::max(placed.left(), room.left()), std::max(placed.top(), room.top())};
}

bool UsableScaleFactor(std::string_view value) {
  bool read = false;
  const double factor =
      QByteArray(value.data(), static_cast<qsizetype>(value.size())).toDouble(&read);
  return read && std::isfinite(factor) && factor > 0;
}

}  // namespace scatrix
