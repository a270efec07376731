/*
 * Builds a fixed-size window from layout tables: three picture boxes, then a widget for each
 * control row, then the panel lines. All are children of the form, so Qt deletes them with it and
 * stacks later ones above earlier ones. Fields, check boxes and buttons are also kept in slots
 * numbered by the digits in their row's name, so renaming a row can move its slot. Showing centres
 * the window once, and closing is passed on as a signal.
 */
#include "app/qt/form2.h"

#include <cstdlib>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/qt/fonts.h"
#include "app/qt/icons.h"
#include "app/qt/picture_box.h"
#include "core/form_layout.h"

namespace scatrix {

namespace {

using layout::ControlKind;

int Px(int twips) { return layout::TwipsToPixels(twips); }

QRect PixelRect(const layout::TwipsRect& twips) {
  const layout::PixelRect r = layout::ToPixels(twips);
  return QRect(r.left, r.top, r.width, r.height);
}

// The digits after the prefix become the slot number: "Text11" with a prefix of 4 gives 11. With
// no digits there the result is 0.
int NumberAfter(const char* name, int prefixLength) { return std::atoi(name + prefixLength); }

QString OpaqueLabelStyle(const QColor& text) {
  return QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; }")
      .arg(QColor(QRgb(window_colour::kDarkGrey)).name(), text.name(),
           QColor(QRgb(window_colour::kBlack)).name());
}

}  // namespace

PanelLine::PanelLine(QLine ends, QColor colour, QWidget* parent)
    : QWidget(parent), ends_(ends), colour_(colour) {
  // The box grows by a pixel on each side to leave room for the pen and its square caps: a line
  // from (10, 20) to (50, 20) gets x 9 to 51 and y 19 to 21.
  const QRect box = QRect(ends.p1(), ends.p2()).normalized().adjusted(-1, -1, 1, 1);
  setGeometry(box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(colour_, layout::kPanelLineWidth, Qt::SolidLine, Qt::SquareCap));
  // The ends are in the parent's coordinates but painting uses the widget's own, so the widget's
  // position is subtracted.
  painter.drawLine(ends_.translated(-pos()));
}

Form2::Form2(QWidget* parent) : QWidget(parent, Qt::Window) {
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

  for (int picture = 1; picture <= 3; ++picture) {
    pictures_[picture] = new PictureBox(PictureLook(picture), this);
    pictures_[picture]->setObjectName(QStringLiteral("Picture%1").arg(picture));
  }

  for (const layout::Control& row : layout::kControls) {
    const QString name = QString::fromLatin1(row.name);
    const QString caption = QString::fromUtf8(row.caption);
    const QRect rect = PixelRect(row.twips);
    const QColor colour = QColor(QRgb(row.colour));
    QWidget* control = nullptr;
    switch (row.kind) {
      case ControlKind::Icon: {
        auto* icon = new QLabel(this);
        icon->setPixmap(PhantomFillIcon());
        icon->setGeometry(rect);
        control = icon;
        break;
      }
      case ControlKind::ViewTitle:
      case ControlKind::Legend:
      case ControlKind::Label: {
        auto* label = new QLabel(caption, this);
        label->setFont(DesignFont(row.face, row.points));
        // A palette colour is enough for a plain label; titles and legends also need a filled
        // background and a border, hence the style sheet.
        if (row.kind == ControlKind::Label) {
          QPalette pal = label->palette();
          pal.setColor(QPalette::WindowText, colour);
          label->setPalette(pal);
        } else {
          label->setStyleSheet(OpaqueLabelStyle(colour));
        }
        if (row.kind == ControlKind::ViewTitle) {
          label->setAlignment(Qt::AlignCenter);
          label->setGeometry(rect);
        } else {
          // Legends and plain labels take only the corner from the row. Their size comes from the
          // text, so adjustSize() must follow the font and style settings.
          label->move(rect.topLeft());
          label->adjustSize();
        }
        control = label;
        break;
      }
      case ControlKind::Field: {
        auto* field = new QLineEdit(this);
        field->setFont(DesignFont(row.face, row.points));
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
        auto* box = new QCheckBox(caption, this);
        box->setFont(DesignFont(row.face, row.points));
        box->setGeometry(rect);
        checks_.at(NumberAfter(row.name, 5)) = box;
        control = box;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(caption, this);
        button->setFont(DesignFont(row.face, row.points));
        button->setGeometry(rect);
        button->setAutoDefault(false);
        commands_.at(NumberAfter(row.name, 7)) = button;
        control = button;
        break;
      }
    }
    control->setObjectName(name);
    if (row.tooltip) control->setToolTip(QString::fromUtf8(row.tooltip));
  }

  for (const layout::PanelLine& row : layout::kPanelLines) {
    auto* line = new PanelLine(QLine(Px(row.x1), Px(row.y1), Px(row.x2), Px(row.y2)),
                               QColor(QRgb(row.colour)), this);
    line->setObjectName(QString::fromLatin1(row.name));
  }
}

void Form2::showEvent(QShowEvent* event) {
  // The flag keeps a later show from moving the window back to the centre. frameGeometry() and
  // move() both include the title bar and borders, so the whole frame is centred in the area that
  // task bars leave free.
  if (!centred_) {
    centred_ = true;
    if (const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(where->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QWidget::showEvent(event);
}

void Form2::closeEvent(QCloseEvent* event) {
  event->accept();
  // The form only announces the close; ending a run is left to whoever receives the signal.
  emit closeRequested();
}

}  // namespace scatrix
