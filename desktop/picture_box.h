#pragma once

#include <QFrame>

#include "core/ports.h"
#include "desktop/image_surface.h"

namespace scatrix {

// A drawing surface of the window: a sunken 2-pixel border round a persistent image. Drawing
// goes into the image at once and only marks the widget dirty; the pump repaints dirty pictures
// at display rate, and paintEvent only blits the image.
class PictureBox : public QFrame, public DrawingSurface {
  Q_OBJECT

 public:
  // Picture 1, 2 or 3, drawn at the device pixel ratio of the parent's screen.
  PictureBox(int picture, QWidget* parent);

  void Line(float x1, float y1, float x2, float y2, int colour) override {
    surface_.Line(x1, y1, x2, y2, colour);
  }
  void Box(float x1, float y1, float x2, float y2, int colour) override {
    surface_.Box(x1, y1, x2, y2, colour);
  }
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override {
    surface_.FilledBox(x1, y1, x2, y2, colour);
  }
  void SetLineWidth(int pixels) override { surface_.SetLineWidth(pixels); }
  void Text(float x, float y, std::string_view text) override { surface_.Text(x, y, text); }
  void Clear() override { surface_.Clear(); }

  const ImageSurface& Surface() const { return surface_; }
  // Schedules a repaint when something was drawn since the last one.
  void FlushDrawing();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ImageSurface surface_;
};

}  // namespace scatrix
