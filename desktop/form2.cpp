#include "desktop/form2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <xcb/xcb.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QScrollBar>
#include <QScrollArea>

#include "desktop/fonts.h"
#include "desktop/icons.h"
#include "desktop/picture_box.h"
#include "desktop/screen_fit.h"
#include "desktop/translation.h"
#include "core/fields.h"
#include "core/form_layout.h"

namespace scatrix {

namespace {

using layout::ControlKind;

int Px(int twips) { return layout::TwipsToPixels(twips); }

QRect PixelRect(const layout::TwipsRect& twips) {
  const layout::PixelRect r = layout::ToPixels(twips);
  return QRect(r.left, r.top, r.width, r.height);
}

int NumberAfter(const char* name, int prefixLength) { return std::atoi(name + prefixLength); }

QString OpaqueLabelStyle(const QColor& text) {
  return QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; }")
      .arg(QColor(QRgb(window_colour::kDarkGrey)).name(), text.name(),
           QColor(QRgb(window_colour::kBlack)).name());
}

// The connection to the X server when the window runs on X11 (the off-screen platform may have
// the native interface without one).
xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The X server's atom of that name.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

// An X11 window's frame as its window manager gives it in _NET_FRAME_EXTENTS (left, right, top,
// bottom, in device pixels); empty while there is none.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t atom) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<QMargins> extents;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* side = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    extents = QMargins(static_cast<int>(side[0]), static_cast<int>(side[2]),
                       static_cast<int>(side[1]), static_cast<int>(side[3]));
  }
  std::free(reply);
  return extents;
}

}  // namespace

PanelLine::PanelLine(QLine ends, QColor colour, QWidget* parent)
    : QWidget(parent), ends_(ends), colour_(colour) {
  const QRect box = QRect(ends.p1(), ends.p2()).normalized().adjusted(-1, -1, 1, 1);
  setGeometry(box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(colour_, layout::kPanelLineWidth, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(ends_.translated(-pos()));
}

Form2::Form2(QWidget* parent) : Form2(Translation(Language::Japanese), parent) {}

Form2::Form2(const Translation& words, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromUtf8(layout::kCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  setWindowIcon(QIcon(TubeIcon()));
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(QRgb(window_colour::kFace)));
  setPalette(background);
  // Every control lies on one canvas of the design's size at the window's origin; only on a
  // screen too small for it does the canvas go into a scroll area (FitInto).
  canvas_ = new QWidget(this);
  canvas_->setObjectName(QStringLiteral("Canvas"));
  canvas_->setGeometry(0, 0, kWidth, kHeight);
  canvas_->setAutoFillBackground(true);

  for (int picture = 1; picture <= 3; ++picture) {
    pictures_[picture] = new PictureBox(picture, canvas_);
    pictures_[picture]->setObjectName(QStringLiteral("Picture%1").arg(picture));
  }

  const bool english = words.Lang() == Language::English;
  for (const layout::Control& row : layout::kControls) {
    const bool japaneseFace = row.face == layout::Face::RoundGothic ||
                              row.face == layout::Face::Gothic;
    const QFont font = english && japaneseFace ? DesignFont(kArial, row.points)
                                               : DesignFont(row.face, row.points);
    const QString name = QString::fromLatin1(row.name);
    const QString caption = words.Caption(row.caption);
    const QRect rect = PixelRect(row.twips);
    const QColor colour = QColor(QRgb(row.colour));
    QWidget* control = nullptr;
    switch (row.kind) {
      case ControlKind::Icon: {
        auto* icon = new QLabel(canvas_);
        icon->setPixmap(PhantomFillIcon());
        icon->setGeometry(rect);
        control = icon;
        break;
      }
      case ControlKind::ViewTitle:
      case ControlKind::Legend:
      case ControlKind::Label: {
        auto* label = new QLabel(caption, canvas_);
        label->setFont(font);
        if (row.kind == ControlKind::Label) {
          QPalette pal = label->palette();
          pal.setColor(QPalette::WindowText, colour);
          label->setPalette(pal);
        } else {
          label->setStyleSheet(OpaqueLabelStyle(colour));
        }
        if (row.kind != ControlKind::Label) {
          // Titles and legend chips keep their design boxes, side by side; the caption's
          // padding spaces may be cut at both ends, its glyphs fit.
          label->setAlignment(Qt::AlignCenter);
          label->setGeometry(rect);
        } else {
          label->move(rect.topLeft());
          label->adjustSize();
        }
        control = label;
        break;
      }
      case ControlKind::Field: {
        auto* field = new QLineEdit(canvas_);
        field->setFont(font);
        field->setAlignment(Qt::AlignCenter);
        QPalette pal = field->palette();
        pal.setColor(QPalette::Text, colour);
        field->setPalette(pal);
        field->setGeometry(rect);
        texts_.at(NumberAfter(row.name, 4)) = field;
        control = field;
        break;
      }
      case ControlKind::Check: {
        auto* box = new QCheckBox(caption, canvas_);
        box->setFont(font);
        box->setGeometry(rect);
        checks_.at(NumberAfter(row.name, 5)) = box;
        control = box;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(caption, canvas_);
        button->setFont(font);
        button->setGeometry(rect);
        button->setAutoDefault(false);
        commands_.at(NumberAfter(row.name, 7)) = button;
        control = button;
        break;
      }
    }
    control->setObjectName(name);
    if (row.tooltip) control->setToolTip(words.Caption(row.tooltip));
  }

  if (english) {
    for (const auto& pair : layout::kCaptionsOfFields) {
      auto* caption = findChild<QLabel*>(QString::fromLatin1(pair.caption));
      const auto* field = findChild<QLineEdit*>(QString::fromLatin1(pair.field));
      caption->move(field->x() - layout::kCaptionGap - caption->width(), caption->y());
    }
  }

  // Tab goes through the layout table's chain; the fields outside it take a click only.
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    const QString name = texts_[slot]->objectName();
    const bool inChain = std::any_of(std::begin(layout::kTabChain), std::end(layout::kTabChain),
                                     [&](const char* link) { return name == QLatin1String(link); });
    if (!inChain) texts_[slot]->setFocusPolicy(Qt::ClickFocus);
  }
  QWidget* previous = nullptr;
  for (const char* name : layout::kTabChain) {
    QWidget* control = findChild<QWidget*>(QString::fromLatin1(name));
    if (previous) setTabOrder(previous, control);
    previous = control;
  }

  for (const layout::PanelLine& row : layout::kPanelLines) {
    auto* line = new PanelLine(QLine(Px(row.x1), Px(row.y1), Px(row.x2), Px(row.y2)),
                               QColor(QRgb(row.colour)), canvas_);
    line->setObjectName(QString::fromLatin1(row.name));
  }
}

void Form2::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QMargins frame = EstimatedFrame(where ? where->devicePixelRatio() : 1);
    // The off-screen platform's screen is a nominal 800 x 600: no fitting there.
    if (where && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      FitInto(where->availableGeometry().size().shrunkBy(frame));
    }
    Place(frame);
    if (xcb_connection_t* x11 = X11Connection())
      frameExtentsAtom_ = Atom(x11, "_NET_FRAME_EXTENTS");
    // The first stop of the tab chain takes the focus with its text selected, so that typing
    // replaces the entry.
    QWidget* first = findChild<QWidget*>(QString::fromLatin1(layout::kTabChain[0]));
    first->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(first)) field->selectAll();
  }
  QWidget::showEvent(event);
}

void Form2::Place(const QMargins& frame) {
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!where) return;
  const QPoint corner = FrameTopLeft(where->availableGeometry(), size().grownBy(frame));
  // The client area's geometry is what the window system is asked for, framed or not.
  setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

// A window manager frames the window after it is shown and tells the frame's size in the
// window's _NET_FRAME_EXTENTS; the window is placed again by that frame, once.
bool Form2::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (!framePlaced_ && frameExtentsAtom_ != 0 && eventType == "xcb_generic_event_t" &&
      (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) ==
          XCB_PROPERTY_NOTIFY) {
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* x11 = X11Connection();
    if (change->atom == frameExtentsAtom_ && change->state == XCB_PROPERTY_NEW_VALUE && x11 &&
        screen()) {
      if (const auto extents = FrameExtents(x11, change->window, frameExtentsAtom_)) {
        framePlaced_ = true;
        Place(InToolkitPixels(*extents, screen()->devicePixelRatio()));
      }
    }
  }
  return QWidget::nativeEvent(eventType, message, result);
}

void Form2::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A held key presses once, as Space does.
    if (!event->isAutoRepeat()) {
      auto* button = qobject_cast<QPushButton*>(focusWidget());
      (button ? button : commands_[1])->click();
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool Form2::FitInto(QSize room) {
  if (scroller_ || (kWidth <= room.width() && kHeight <= room.height())) return false;
  scroller_ = new QScrollArea(this);
  scroller_->setObjectName(QStringLiteral("Scroller"));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);  // not a stop of the tab chain
  scroller_->setWidget(canvas_);
  const int bar = scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool tall = kHeight > room.height();
  const bool wide = kWidth + (tall ? bar : 0) > room.width();
  const QSize fitted(std::min(kWidth + (tall ? bar : 0), room.width()),
                     std::min(kHeight + (wide ? bar : 0), room.height()));
  setFixedSize(fitted);
  scroller_->setGeometry(rect());
  scroller_->show();  // made during the window's first show, so not shown with it
  // The controls of a run and the conditions first: the bottom right of the window in view.
  scroller_->horizontalScrollBar()->setValue(scroller_->horizontalScrollBar()->maximum());
  scroller_->verticalScrollBar()->setValue(scroller_->verticalScrollBar()->maximum());
  scroller_->ensureWidgetVisible(commands_[2], 0, 0);
  return true;
}

void Form2::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closeRequested();
}

}  // namespace scatrix
