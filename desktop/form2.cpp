#include "desktop/form2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QScrollBar>
#include <QScrollArea>
#include <QWindow>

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
    const bool japaneseFace = row.face == layout::Face::RoundGothic || row.face == layout::Face::Gothic;
    const QFont font = english && japaneseFace ? DesignFont(kArial, row.points) : DesignFont(row.face, row.points);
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
  if (!centred_) {
    centred_ = true;
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    // The off-screen platform's screen is a nominal 800 x 600: no fitting there.
    if (where && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      const QMargins frame = EstimatedFrame(where->devicePixelRatio());
      FitInto(where->availableGeometry().size().shrunkBy(frame));
    }
    Place();
    // The first stop of the tab chain takes the focus with its text selected, so that typing
    // replaces the entry.
    QWidget* first = findChild<QWidget*>(QString::fromLatin1(layout::kTabChain[0]));
    first->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(first)) field->selectAll();
  }
  QWidget::showEvent(event);
}

void Form2::Place() {
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!where) return;
  const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  framePlaced_ = !known.isNull();
  const QMargins frame = framePlaced_ ? known : EstimatedFrame(where->devicePixelRatio());
  const QPoint corner = FrameTopLeft(where->availableGeometry(), size().grownBy(frame));
  // The geometry of the client area: what the window system is asked for, framed or not.
  setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

// A window manager frames the window after it is shown; the toolkit learns of the frame from the
// X server's notifications of the window's properties (_NET_FRAME_EXTENTS), configuration and
// mapping, which it takes after this. So the placement is looked at once they are taken, and the
// window moved when the frame is known.
bool Form2::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (centred_ && !framePlaced_ && !placeQueued_ && eventType == "xcb_generic_event_t") {
    const int type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY) {
      placeQueued_ = true;
      QMetaObject::invokeMethod(this, [this] {
        placeQueued_ = false;
        if (!framePlaced_ && windowHandle() && !windowHandle()->frameMargins().isNull()) Place();
      }, Qt::QueuedConnection);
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
