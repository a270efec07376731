/*
 * Builds the Form2 window and compares its widgets with design values kept in tables. Positions in
 * the tables are in twips, which Px turns into pixels before a comparison, and most widgets are
 * reached by object name through findChild. The parameterised suite checks one table row per test,
 * while the plain tests look at the legend chips, panel lines, window settings, tips, field
 * colours and picture surfaces. Each test builds a Form2 of its own, so no widget state passes
 * between them. Form2 is a widget, so a QApplication must exist before the first one is built.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/form2.h"
#include "desktop/picture_box.h"
#include "core/form_layout.h"

namespace scatrix {
namespace {

// Fifteen twips make one pixel in the expected values: Label1_1 is at 6600, 7800 twips in the
// table and at pixel 440, 520 in the Japanese window test.
constexpr int Px(int twips) { return layout::TwipsToPixels(twips); }

// A control as the window's layout gives it: twips, caption, and the installed face its design
// face must land on. Width 0: a label that sizes itself to its caption.
struct Expected {
  // Object name for findChild and also the suffix of the test's name, so it must be unique in the
  // table and hold just letters, digits and underscores.
  const char* name;
  int left, top, width, height;
  const char* caption;
  // Null for the four pictures, which skips the face check and the pixel size check together.
  const char* face;
  int pixelSize;
};

// These are compared exactly with the family Qt reports, so the faces must be installed where the
// tests run.
constexpr const char* kRound = "MotoyaLMaru";
constexpr const char* kGothic = "IPAGothic";
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kSchola = "TeX Gyre Schola";

// Rows with width 0 have height 0 too; their size is checked against the caption's font metrics
// instead. Blanks inside a caption count, because the text is compared whole.
const Expected kLayout[] = {
    {"Label1_0", 2280, 0, 1995, 345, " 平面投影図 ", kRound, 16},
    {"Label2_0", 8640, 0, 1995, 345, " 側面投影図 ", kRound, 16},
    {"Label15", 7590, 6720, 1410, 300, " 入射一次線 ", kRound, 16},
    {"Label17", 9120, 6720, 1650, 300, " 非干渉性散乱 ", kRound, 16},
    {"Label18", 10920, 6720, 1410, 300, " 干渉性散乱 ", kRound, 16},
    {"Label1_1", 6600, 7800, 0, 0, "Ｘ線管電圧", kRound, 15},
    {"Label2_1", 6720, 8160, 0, 0, "固有ろ過", kRound, 15},
    {"Label3", 6675, 8520, 0, 0, "ALフィルタ", kRound, 15},
    {"Label4", 6720, 8880, 0, 0, "銅フィルタ", kRound, 15},
    {"Label2_2", 9960, 8160, 0, 0, "被照射体厚", kRound, 15},
    {"Label21", 6600, 9360, 0, 0, "１回の", kRound, 15},
    {"Label19", 6840, 9600, 0, 0, "入射光子数", kRound, 15},
    {"Label14", 6600, 9960, 0, 0, "入射光子総数", kRound, 15},
    {"Label23", 10200, 8880, 0, 0, "光電効果", kRound, 15},
    {"Label22", 10065, 9240, 0, 0, "干渉性散乱", kRound, 15},
    {"Label24", 9840, 9600, 0, 0, "非干渉性散乱", kRound, 15},
    {"Label31", 9840, 9960, 0, 0, "透過１次光子", kRound, 15},
    {"Label29", 840, 10560, 0, 0, " 入射Ｘ線スペクトル ", kRound, 16},
    {"Label6", 9000, 7800, 0, 0, "kV", kSerif, 15},
    {"Label7", 9000, 8160, 0, 0, "mmAL", kSerif, 15},
    {"Label8", 9000, 8520, 0, 0, "mmAL", kSerif, 15},
    {"Label9", 9000, 8880, 0, 0, "mmCu", kSerif, 15},
    {"Label30", 12240, 8160, 0, 0, "cm", kSerif, 16},
    {"Label20", 9120, 9600, 0, 0, "個", kRound, 15},
    {"Label16", 9120, 9960, 0, 0, "個", kRound, 15},
    {"Label25", 12360, 8880, 0, 0, "回", kGothic, 15},
    {"Label26", 12360, 9240, 0, 0, "回", kGothic, 15},
    {"Label27", 12360, 9600, 0, 0, "回", kGothic, 15},
    {"Label32", 12360, 9960, 0, 0, "個", kGothic, 15},
    {"Label33", 4560, 10560, 0, 0, "keV", kSerif, 16},
    {"Label5", 7395, 7320, 0, 0, "照 射 条 件", kRound, 19},
    {"Label10", 9600, 7200, 0, 0, "ターゲット角度 = 12°", kRound, 13},
    {"Label13", 9600, 7440, 0, 0, "焦点-被射体間距離 FSD = 80cm", kRound, 13},
    {"Label12", 9600, 7680, 0, 0, "照射野サイズ 25×25cm at FSD", kRound, 13},
    {"Label11", 9600, 7920, 0, 0, "被照射体 30×30×？cm", kRound, 13},
    {"Label28", 9660, 8640, 0, 0, "被照射体内での相互作用回数", kRound, 15},
    {"Text1", 7920, 7800, 975, 330, "", kSerif, 15},
    {"Text2", 7920, 8160, 975, 315, "", kSerif, 15},
    {"Text3", 7920, 8520, 975, 330, "", kSerif, 15},
    {"Text4", 7920, 8880, 975, 330, "", kSerif, 15},
    {"Text11", 11280, 8160, 855, 330, "", kSerif, 15},
    {"Text6", 8040, 9600, 975, 330, "", kSerif, 15},
    {"Text5", 8040, 9960, 975, 330, "", kSerif, 15},
    {"Text7", 11280, 8880, 975, 315, "", kSerif, 15},
    {"Text8", 11280, 9240, 975, 315, "", kSerif, 15},
    {"Text9", 11280, 9600, 975, 315, "", kSerif, 15},
    {"Text10", 11280, 9960, 975, 315, "", kSerif, 15},
    {"Text12", 3600, 10560, 855, 345, "", kSerif, 16},
    {"Check2", 6480, 6720, 255, 255, "", kSchola, 12},
    {"Check1", 7560, 10560, 735, 375, "Slow", kSchola, 12},
    {"Command1", 8760, 10560, 1215, 500, "Start", kSchola, 16},
    {"Command3", 10200, 10560, 1215, 500, "Clear", kSchola, 16},
    {"Command2", 11640, 10560, 1095, 500, "Exit", kSchola, 16},
    {"Picture1", 120, 360, 6255, 6255, "", nullptr, 0},
    {"Picture2", 6480, 360, 6255, 6255, "", nullptr, 0},
    {"Picture3", 120, 6720, 6255, 3735, "", nullptr, 0},
    {"Picture4", 6720, 6720, 480, 480, "", nullptr, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected. Without it a failing row would be printed as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

// Line edits and picture boxes fall through to a null QString, which compares equal to the empty
// caption of their rows. QAbstractButton covers both the push buttons and the check boxes.
QString CaptionOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

// GoogleTest makes a new fixture object for each row, so each control is looked up in a freshly
// built window.
class Form2Layout : public ::testing::TestWithParam<Expected> {
 protected:
  Form2 window;
};

TEST_P(Form2Layout, PlacesControlAsTheTableSays) {
  const Expected& e = GetParam();
  auto* control = window.findChild<QWidget*>(QString::fromLatin1(e.name));
  // Stops this row at a missing control; the lines below dereference the pointer.
  ASSERT_NE(control, nullptr) << e.name;
  EXPECT_EQ(control->pos(), QPoint(Px(e.left), Px(e.top)));
  if (e.width > 0) {
    EXPECT_EQ(control->size(), QSize(Px(e.width), Px(e.height)));
  }
  EXPECT_EQ(CaptionOf(control), QString::fromUtf8(e.caption));
  // A self-sizing label has no design size to compare with, so its own font gives a lower bound. A
  // label that is too small would cut its caption.
  if (auto* label = qobject_cast<QLabel*>(control); label && e.width == 0) {
    const QFontMetrics metrics(label->font());
    EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << "sized to its caption";
    EXPECT_GE(label->height(), metrics.height());
  }
  if (e.face) {
    // QFontInfo names the face Qt really matched, whereas QFont::family() would just repeat the
    // requested name and hide a fallback to another font.
    EXPECT_EQ(QFontInfo(control->font()).family(), QString::fromLatin1(e.face));
    // QFont gives -1 here when its size was set in points, so this also requires a size set in
    // pixels.
    EXPECT_EQ(control->font().pixelSize(), e.pixelSize);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryControl, Form2Layout, ::testing::ValuesIn(kLayout),
                         [](const auto& info) { return std::string(info.param.name); });

// The three legend chips stand side by side at their design sizes, each caption's glyphs inside
// its own box.
TEST(Form2Legend, ChipsKeepTheirDesignSizesAndDoNotOverlap) {
  Form2 window;
  const char* names[] = {"Label15", "Label17", "Label18"};
  // Pixels, from the twips of the layout table: 1410 / 15 = 94, 1650 / 15 = 110 and 300 / 15 = 20.
  const QSize sizes[] = {{94, 20}, {110, 20}, {94, 20}};
  // A default QRect is null and intersects nothing, so the first chip passes. Later chips are
  // compared with their left neighbour alone, which is enough while the names stay in left to
  // right order.
  QRect previous;
  for (int i = 0; i < 3; ++i) {
    auto* chip = window.findChild<QLabel*>(QString::fromLatin1(names[i]));
    ASSERT_NE(chip, nullptr) << names[i];
    EXPECT_EQ(chip->size(), sizes[i]) << names[i];
    EXPECT_FALSE(chip->geometry().intersects(previous)) << names[i];
    previous = chip->geometry();
    // The caption is trimmed before it is measured, since its padding blanks may exceed the box
    // without harm to the letters.
    const QFontMetrics metrics(chip->font());
    EXPECT_LE(metrics.horizontalAdvance(chip->text().trimmed()), chip->contentsRect().width())
        << names[i];
    EXPECT_LE(metrics.height(), chip->contentsRect().height()) << names[i];
    EXPECT_EQ(chip->alignment(), Qt::AlignCenter) << names[i];
  }
}

struct ExpectedLine {
  const char* name;
  int x1, y1, x2, y2;
  QRgb colour;
};

// Grey runs along the top, the left and the slanted corner, white along the right and the bottom,
// which makes the panel look sunken. The order of the ends matters, as QLine compares first and
// second point separately: Line3 runs upwards.
const ExpectedLine kFrame[] = {
    {"Line1", 7440, 7080, 12720, 7080, qRgb(128, 128, 128)},
    {"Line2", 6480, 7560, 6480, 10440, qRgb(128, 128, 128)},
    {"Line3", 12720, 10440, 12720, 7080, qRgb(255, 255, 255)},
    {"Line4", 6480, 10440, 12720, 10440, qRgb(255, 255, 255)},
    {"Line5", 6480, 7560, 7440, 7080, qRgb(128, 128, 128)},
};

TEST(Form2Frame, PanelLinesRunBetweenTheirEnds) {
  Form2 window;
  for (const ExpectedLine& e : kFrame) {
    auto* line = window.findChild<PanelLine*>(QString::fromLatin1(e.name));
    ASSERT_NE(line, nullptr) << e.name;
    EXPECT_EQ(line->Ends(), QLine(Px(e.x1), Px(e.y1), Px(e.x2), Px(e.y2))) << e.name;
    EXPECT_EQ(line->Colour().rgb(), e.colour) << e.name;
    // A widget can't paint outside its geometry, so both ends must lie within it. For a level or
    // upright line this means the widget still needs a thickness of at least one pixel.
    EXPECT_TRUE(line->geometry().contains(line->Ends().p1())) << e.name;
    EXPECT_TRUE(line->geometry().contains(line->Ends().p2())) << e.name;
  }
}

TEST(Form2Window, IsAFixedClientAreaWithoutMinimiseOrMaximise) {
  Form2 window;
  EXPECT_EQ(window.size(), QSize(856, 743));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("  Scatrix  ( Monte Carlo Simulation )"));
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 192));
  // Picture4 is a QLabel that carries a pixmap, not a PictureBox; its 480 twips make the 32 pixels
  // expected below.
  auto* icon = window.findChild<QLabel*>(QStringLiteral("Picture4"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
}

struct ExpectedTip {
  const char* name;
  const char* tooltip;
};

TEST(Form2Window, TooltipsAndCentredFieldsAndFieldColours) {
  Form2 window;
  for (const ExpectedTip& e :
       {ExpectedTip{"Check2", "ファントムの塗りつぶし"}, ExpectedTip{"Check1", " Speed Change "},
        ExpectedTip{"Picture4", " ファントム塗りつぶし "}}) {
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(e.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(e.tooltip)) << e.name;
  }
  const QColor darkBlue(0, 0, 192);
  for (int field = 1; field <= 12; ++field) {
    // The mask drops the vertical part of the alignment, which is left unchecked.
    EXPECT_EQ(window.Text(field)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Blue fields stand beside the captions for tube voltage, the three filters, photons per run
    // (Text6) and thickness (Text11). The other six are black.
    const bool blue = field <= 4 || field == 6 || field == 11;
    EXPECT_EQ(window.Text(field)->palette().color(QPalette::Text),
              blue ? darkBlue : QColor(Qt::black))
        << "Text" << field;
  }
}

struct ExpectedSurface {
  int picture;
  // The design size less a frame of 2 pixels on each side: 6255 twips are 417 pixels, less 4 gives
  // 413; 3735 twips are 249, less 4 gives 245.
  QSize inner;
  QRgb background;
};

TEST(Form2Window, PicturesHaveSunkenBordersRoundTheirDrawingAreas) {
  Form2 window;
  for (const ExpectedSurface& e : {ExpectedSurface{1, {413, 413}, qRgb(64, 64, 64)},
                                   ExpectedSurface{2, {413, 413}, qRgb(64, 64, 64)},
                                   ExpectedSurface{3, {413, 245}, qRgb(192, 192, 192)}}) {
    PictureBox* box = window.Picture(e.picture);
    EXPECT_EQ(box->contentsRect().size(), e.inner) << e.picture;
    // The image size counts device pixels, so it equals the contents size when the pixel ratio is
    // 1.
    EXPECT_EQ(box->Surface().Image().size(), e.inner) << e.picture;
    EXPECT_EQ(box->Surface().Image().pixel(0, 0), e.background) << e.picture;
    EXPECT_EQ(box->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(box->frameWidth(), 2);
  }
}

// The pictures hold as many pixels as the screen shows for them: at the ratio 1 the design's
// 413 x 413, at 2 (QT_SCALE_FACTOR=2, a test of its own) 826 x 826, shown at the same size.
TEST(Form2Scale, PicturesAreDrawnAtTheScreensPixelRatio) {
  Form2 window;
  const double ratio = window.devicePixelRatioF();
  for (int picture = 1; picture <= 3; ++picture) {
    const QImage& image = window.Picture(picture)->Surface().Image();
    // contentsRect() is relative to the picture box, so it is moved by the box's position to get
    // window coordinates, from which the device edges are counted.
    const QRect inner =
        window.Picture(picture)->contentsRect().translated(window.Picture(picture)->pos());
    EXPECT_EQ(image.devicePixelRatio(), ratio) << picture;
    // The expected size is the distance between two device edges, not the width times the ratio,
    // so the picture's position enters as well. At ratio 2 the width 413 becomes 826.
    EXPECT_EQ(
        image.size(),
        QSize(DeviceEdge(inner.left() + inner.width(), ratio) - DeviceEdge(inner.left(), ratio),
              DeviceEdge(inner.top() + inner.height(), ratio) - DeviceEdge(inner.top(), ratio)))
        << picture;
  }
  // Makes sure the run really used the ratio it was started with. It expects a screen whose own
  // ratio is 1, because Qt multiplies that ratio by the variable.
  EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

}  // namespace
}  // namespace scatrix
