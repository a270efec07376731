#pragma once

#include <array>

#include <QColor>
#include <QLine>
#include <QMargins>
#include <QWidget>

#include "core/form_layout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace scatrix {

class PictureBox;
class Translation;

// One decorative straight line of the panel frame, 2 pixels wide, ends in window pixels.
class PanelLine : public QWidget {
  Q_OBJECT

 public:
  PanelLine(QLine ends, QColor colour, QWidget* parent);
  QLine Ends() const { return ends_; }
  QColor Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLine ends_;
  QColor colour_;
};

// The main window: every control placed from the layout table in twips, at the design size
// (on a screen too small even at 1x it scrolls; see screen_fit.h).
class Form2 : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = layout::kCaption;
  // The client area in pixels.
  static constexpr int kWidth = layout::kClientWidth;
  static constexpr int kHeight = layout::kClientHeight;

  // The window in the Japanese of its design.
  explicit Form2(QWidget* parent = nullptr);
  // The window with its captions and tips in the words given.
  explicit Form2(const Translation& words, QWidget* parent = nullptr);

  QLineEdit* Text(int field) const { return texts_.at(field); }
  QCheckBox* Check(int box) const { return checks_.at(box); }
  PictureBox* Picture(int picture) const { return pictures_.at(picture); }
  QPushButton* Command(int button) const { return commands_.at(button); }

  // Fits the window into a room smaller than its design size (the screen's free room less a
  // window frame): the window takes the room and its controls scroll inside it, the button row
  // in view. Does nothing, and returns false, when the design size fits. Called on the first
  // show; public for tests.
  bool FitInto(QSize room);

 signals:
  // The window's close box was used.
  void closeRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Return, or Enter on the keypad, presses the focused button, and from anywhere else Start.
  void keyPressEvent(QKeyEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Places the window's frame, of the margins given round the window, in the free room of its
  // screen (screen_fit.h).
  void Place(const QMargins& frame);

  // Slot 0 unused: controls keep their 1-based numbers.
  std::array<QLineEdit*, 13> texts_{};
  std::array<QCheckBox*, 3> checks_{};
  std::array<PictureBox*, 4> pictures_{};
  std::array<QPushButton*, 4> commands_{};
  // The first show has fitted, placed and focused the window.
  bool shownOnce_ = false;
  // Placed by the frame a window manager gave the window, rather than by an estimate.
  bool framePlaced_ = false;
  // The X11 atom of the frame's extents, 0 on other platforms.
  quint32 frameExtentsAtom_ = 0;
  QWidget* canvas_ = nullptr;
  QScrollArea* scroller_ = nullptr;
};

}  // namespace scatrix
