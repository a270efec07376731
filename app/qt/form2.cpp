#include "app/qt/form2.h"

#include <cmath>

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

namespace scatrix {

namespace {

int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

enum class Kind {
  ViewTitle,  // opaque, border, centred, keeps its size
  Legend,     // opaque, border, sized to its caption
  Label,      // transparent, sized to its caption
  Field,
  Check,
  Button,
};

const QColor kDarkGrey(64, 64, 64);
const QColor kDarkBlue(0, 0, 192);
const QColor kBlack(0, 0, 0);

struct ControlRow {
  Kind kind;
  const char* name;
  int left, top, width, height;  // twips; labels sized to their caption give 0 x 0
  const char* caption;
  const QString& face;
  double points;
  QColor colour;
  const char* tooltip = nullptr;
};

// The window's controls in twips, captions exactly as shown.
const ControlRow kControls[] = {
    {Kind::ViewTitle, "Label1_0", 2280, 0, 1995, 345, " 平面投影図 ", kRoundGothic, 12, QColor(255, 255, 0)},
    {Kind::ViewTitle, "Label2_0", 8640, 0, 1995, 345, " 側面投影図 ", kRoundGothic, 12, QColor(255, 255, 0)},
    {Kind::Legend, "Label15", 7590, 6720, 1410, 300, " 入射一次線 ", kRoundGothic, 12, QColor(255, 0, 0)},
    {Kind::Legend, "Label17", 9120, 6720, 1650, 300, " 非干渉性散乱 ", kRoundGothic, 12, QColor(0, 255, 0)},
    {Kind::Legend, "Label18", 10920, 6720, 1410, 300, " 干渉性散乱 ", kRoundGothic, 12, QColor(255, 0, 255)},
    {Kind::Check, "Check2", 6480, 6720, 255, 255, "", kCentury, 9, kBlack, "ファントムの塗りつぶし"},

    {Kind::Label, "Label5", 7395, 7320, 0, 0, "照 射 条 件", kRoundGothic, 14.25, QColor(0, 0, 255)},
    {Kind::Label, "Label10", 9600, 7200, 0, 0, "ターゲット角度 = 12°", kRoundGothic, 9.75, kBlack},
    {Kind::Label, "Label13", 9600, 7440, 0, 0, "焦点-被射体間距離 FSD = 80cm", kRoundGothic, 9.75, kBlack},
    {Kind::Label, "Label12", 9600, 7680, 0, 0, "照射野サイズ 25×25cm at FSD", kRoundGothic, 9.75, kBlack},
    {Kind::Label, "Label11", 9600, 7920, 0, 0, "被照射体 30×30×？cm", kRoundGothic, 9.75, kBlack},

    {Kind::Label, "Label1_1", 6600, 7800, 0, 0, "Ｘ線管電圧", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text1", 7920, 7800, 975, 330, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label6", 9000, 7800, 0, 0, "kV", kTimes, 11.25, kBlack},
    {Kind::Label, "Label2_1", 6720, 8160, 0, 0, "固有ろ過", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text2", 7920, 8160, 975, 315, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label7", 9000, 8160, 0, 0, "mmAL", kTimes, 11.25, kBlack},
    {Kind::Label, "Label3", 6675, 8520, 0, 0, "ALフィルタ", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text3", 7920, 8520, 975, 330, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label8", 9000, 8520, 0, 0, "mmAL", kTimes, 11.25, kBlack},
    {Kind::Label, "Label4", 6720, 8880, 0, 0, "銅フィルタ", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text4", 7920, 8880, 975, 330, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label9", 9000, 8880, 0, 0, "mmCu", kTimes, 11.25, kBlack},
    {Kind::Label, "Label2_2", 9960, 8160, 0, 0, "被照射体厚", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text11", 11280, 8160, 855, 330, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label30", 12240, 8160, 0, 0, "cm", kTimes, 12, kBlack},
    {Kind::Label, "Label28", 9660, 8640, 0, 0, "被照射体内での相互作用回数", kRoundGothic, 11.25, kDarkBlue},
    {Kind::Label, "Label23", 10200, 8880, 0, 0, "光電効果", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text7", 11280, 8880, 975, 315, "", kTimes, 11.25, kBlack},
    {Kind::Label, "Label25", 12360, 8880, 0, 0, "回", kGothic, 11.25, kBlack},
    {Kind::Label, "Label22", 10065, 9240, 0, 0, "干渉性散乱", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text8", 11280, 9240, 975, 315, "", kTimes, 11.25, kBlack},
    {Kind::Label, "Label26", 12360, 9240, 0, 0, "回", kGothic, 11.25, kBlack},
    {Kind::Label, "Label21", 6600, 9360, 0, 0, "１回の", kRoundGothic, 11.25, kBlack},
    {Kind::Label, "Label19", 6840, 9600, 0, 0, "入射光子数", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text6", 8040, 9600, 975, 330, "", kTimes, 11.25, kDarkBlue},
    {Kind::Label, "Label20", 9120, 9600, 0, 0, "個", kRoundGothic, 11.25, kBlack},
    {Kind::Label, "Label24", 9840, 9600, 0, 0, "非干渉性散乱", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text9", 11280, 9600, 975, 315, "", kTimes, 11.25, kBlack},
    {Kind::Label, "Label27", 12360, 9600, 0, 0, "回", kGothic, 11.25, kBlack},
    {Kind::Label, "Label14", 6600, 9960, 0, 0, "入射光子総数", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text5", 8040, 9960, 975, 330, "", kTimes, 11.25, kBlack},
    {Kind::Label, "Label16", 9120, 9960, 0, 0, "個", kRoundGothic, 11.25, kBlack},
    {Kind::Label, "Label31", 9840, 9960, 0, 0, "透過１次光子", kRoundGothic, 11.25, kBlack},
    {Kind::Field, "Text10", 11280, 9960, 975, 315, "", kTimes, 11.25, kBlack},
    {Kind::Label, "Label32", 12360, 9960, 0, 0, "個", kGothic, 11.25, kBlack},

    {Kind::Label, "Label29", 840, 10560, 0, 0, " 入射Ｘ線スペクトル ", kRoundGothic, 12, kBlack},
    {Kind::Field, "Text12", 3600, 10560, 855, 345, "", kTimes, 12, kBlack},
    {Kind::Label, "Label33", 4560, 10560, 0, 0, "keV", kTimes, 12, kBlack},
    {Kind::Check, "Check1", 7560, 10560, 735, 375, "Slow", kCentury, 9, kBlack, " Speed Change "},
    {Kind::Button, "Command1", 8760, 10560, 1215, 500, "Start", kCentury, 12, kBlack},
    {Kind::Button, "Command3", 10200, 10560, 1215, 500, "Clear", kCentury, 12, kBlack},
    {Kind::Button, "Command2", 11640, 10560, 1095, 500, "Exit", kCentury, 12, kBlack},
};

struct LineRow {
  const char* name;
  int x1, y1, x2, y2;  // twips
  QColor colour;
};

// The bevelled frame round the control panel: grey top, left and cut corner; white right, bottom.
const LineRow kPanelLines[] = {
    {"Line1", 7440, 7080, 12720, 7080, QColor(128, 128, 128)},
    {"Line2", 6480, 7560, 6480, 10440, QColor(128, 128, 128)},
    {"Line3", 12720, 10440, 12720, 7080, QColor(255, 255, 255)},
    {"Line4", 6480, 10440, 12720, 10440, QColor(255, 255, 255)},
    {"Line5", 6480, 7560, 7440, 7080, QColor(128, 128, 128)},
};

int NumberAfter(const char* name, int prefixLength) { return std::atoi(name + prefixLength); }

QString OpaqueLabelStyle(const QColor& text) {
  return QStringLiteral("QLabel { background-color: rgb(64, 64, 64); color: %1; border: 1px solid black; }")
      .arg(text.name());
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
  painter.setPen(QPen(colour_, 2, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(ends_.translated(-pos()));
}

Form2::Form2(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  setWindowIcon(QIcon(TubeIcon()));
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(background);

  for (int picture = 1; picture <= 3; ++picture) {
    pictures_[picture] = new PictureBox(PictureLook(picture), this);
    pictures_[picture]->setObjectName(QStringLiteral("Picture%1").arg(picture));
  }
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Picture4"));
  icon->setPixmap(PhantomFillIcon());
  icon->setGeometry(Px(6720), Px(6720), 32, 32);
  icon->setToolTip(QStringLiteral(" ファントム塗りつぶし "));

  for (const ControlRow& row : kControls) {
    const QString name = QString::fromLatin1(row.name);
    const QString caption = QString::fromUtf8(row.caption);
    const QRect rect(Px(row.left), Px(row.top), Px(row.width), Px(row.height));
    QWidget* control = nullptr;
    switch (row.kind) {
      case Kind::ViewTitle:
      case Kind::Legend:
      case Kind::Label: {
        auto* label = new QLabel(caption, this);
        label->setFont(DesignFont(row.face, row.points));
        if (row.kind == Kind::Label) {
          QPalette pal = label->palette();
          pal.setColor(QPalette::WindowText, row.colour);
          label->setPalette(pal);
        } else {
          label->setStyleSheet(OpaqueLabelStyle(row.colour));
        }
        if (row.kind == Kind::ViewTitle) {
          label->setAlignment(Qt::AlignCenter);
          label->setGeometry(rect);
        } else {
          label->move(rect.topLeft());
          label->adjustSize();
        }
        control = label;
        break;
      }
      case Kind::Field: {
        auto* field = new QLineEdit(this);
        field->setFont(DesignFont(row.face, row.points));
        field->setAlignment(Qt::AlignCenter);
        QPalette pal = field->palette();
        pal.setColor(QPalette::Text, row.colour);
        field->setPalette(pal);
        field->setGeometry(rect);
        texts_.at(NumberAfter(row.name, 4)) = field;
        control = field;
        break;
      }
      case Kind::Check: {
        auto* box = new QCheckBox(caption, this);
        box->setFont(DesignFont(row.face, row.points));
        box->setGeometry(rect);
        checks_.at(NumberAfter(row.name, 5)) = box;
        control = box;
        break;
      }
      case Kind::Button: {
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

  for (const LineRow& row : kPanelLines) {
    auto* line = new PanelLine(QLine(Px(row.x1), Px(row.y1), Px(row.x2), Px(row.y2)), row.colour, this);
    line->setObjectName(QString::fromLatin1(row.name));
  }
}

void Form2::showEvent(QShowEvent* event) {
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
  emit closeRequested();
}

}  // namespace scatrix
