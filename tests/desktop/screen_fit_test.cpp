#include "desktop/screen_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "desktop/form2.h"

namespace scatrix {
namespace {

// Screens in device-independent pixels as Qt reports them at each scale (1920x1080 at 1.5 is
// 1280x720), with and without a 28-pixel panel.
TEST(ScreenFit, KeepsAScaleThatFitsAndOtherwiseTakesTheLargestThatDoesDownTo1) {
  const struct {
    double ratio;
    int width, height;
    double expected;  // 0: the current scale is kept
  } kCases[] = {
      {1, 1920, 1080, 0},
      {1.25, 1536, 864, 0},
      {1.5, 1280, 720, 1.40},
      {2, 960, 540, 1.40},
      {1.5, 1280, 701, 1.36},
      {2, 1280, 720, 1.88},
      {1, 1280, 1024, 0},
      {1, 900, 800, 0},
      // Too small even at 1: 1x is kept (or taken), the window goes to the top of the room.
      {1, 1366, 768, 0},
      {1, 1366, 740, 0},
      {1.25, 1093, 614, 1},
      {2, 683, 384, 1},
  };
  for (const auto& c : kCases) {
    const auto fit = FittingScale({c.ratio, c.width, c.height}, Form2::kWidth, Form2::kHeight);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.ratio);
    if (c.expected == 0) {
      EXPECT_FALSE(fit.has_value()) << *fit;
      continue;
    }
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(*fit, c.expected, 1e-9);
    if (c.expected == 1) continue;
    // The window and a frame fit at the scale found, and not at one a hundredth larger.
    const double width = c.width * c.ratio, height = c.height * c.ratio;
    EXPECT_LE(Form2::kWidth * *fit + 2 * kFrameBorder, width);
    EXPECT_LE(Form2::kHeight * *fit + kFrameTitle + kFrameBorder, height);
    const double larger = *fit + 0.01;
    EXPECT_TRUE(Form2::kWidth * larger + 2 * kFrameBorder > width ||
                Form2::kHeight * larger + kFrameTitle + kFrameBorder > height);
  }
}

// A scale that is no finite number (a QT_SCALE_FACTOR of nan reaches Qt's ratio) gives no
// fitting scale, so the program does not start itself again at one.
TEST(ScreenFit, AScaleThatIsNoNumberHasNoFittingScale) {
  for (const double ratio : {std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(
        FittingScale({ratio, -2147483647 - 1, -2147483647 - 1}, Form2::kWidth, Form2::kHeight))
        << ratio;
  }
}

TEST(ScreenFit, AScaleFactorIsUsableWhenItIsAFiniteNumberAbove0) {
  const struct {
    const char* value;
    bool usable;
  } kCases[] = {
      {"1", true},      {"2.5", true},  {" 1.25 ", true}, {"1e-1", true}, {"0", false},
      {"-0", false},    {"-1", false},  {"nan", false},   {"inf", false}, {"-inf", false},
      {"1e400", false}, {"abc", false}, {"1.5x", false},  {"", false},    {"0x2", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(UsableScaleFactor(c.value), c.usable) << '"' << c.value << '"';
}

// The frame centred in the free room (a panel's strip left out), its top and left never outside
// the room: the title bar stays on the screen when the frame is higher or wider than the room.
TEST(ScreenFit, TheFrameIsCentredInTheRoomButNeverAboveOrLeftOfIt) {
  const struct {
    QRect room;
    QSize frame;
    QPoint expected;
  } kCases[] = {
      {{0, 0, 1920, 1080}, {858, 764}, {531, 158}},    // 1x, a frame of 1 + 20 + 1
      {{0, 0, 1366, 768}, {872, 753}, {247, 7}},       // scrolled, lower than the room
      {{0, 0, 1366, 768}, {872, 800}, {247, 0}},       // higher than the room
      {{0, 28, 1920, 1052}, {1200, 1061}, {360, 28}},  // higher than the room below a panel
      {{64, 0, 800, 600}, {900, 700}, {64, 0}},        // higher and wider, a panel on the left
      {{0, 0, 1371, 771}, {858, 758}, {257, 7}},       // 1920 x 1080 at 1.4
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FrameTopLeft(c.room, c.frame), c.expected)
        << c.frame.width() << "x" << c.frame.height();
  }
}

// A frame's margins in the toolkit's pixels are rounded up, so that the title bar of a frame
// placed at the top of the room is not a pixel above it.
TEST(ScreenFit, FrameMarginsInTheToolkitsPixelsAreRoundedUp) {
  const QMargins openbox(1, 20, 1, 1);  // left, top, right, bottom
  EXPECT_EQ(InToolkitPixels(openbox, 1), openbox);
  EXPECT_EQ(InToolkitPixels(openbox, 1.4), QMargins(1, 15, 1, 1));
  EXPECT_EQ(InToolkitPixels(openbox, 2), QMargins(1, 10, 1, 1));
  EXPECT_EQ(EstimatedFrame(1), QMargins(kFrameBorder, kFrameTitle, kFrameBorder, kFrameBorder));
  EXPECT_EQ(EstimatedFrame(1.4), QMargins(3, 23, 3, 3));
}

// A room lower than the window (1366 x 768 less a frame): the window takes the room, its controls
// scroll, the button row and the conditions are in view, and Tab still goes round the inputs.
TEST(ScreenFit, AWindowTooLargeForItsRoomScrollsWithItsButtonsInView) {
  Form2 window;
  ASSERT_TRUE(window.FitInto(QSize(1366 - 8, 768 - 36)));
  EXPECT_EQ(window.height(), 768 - 36);
  EXPECT_LE(window.width(), 1366 - 8);
  EXPECT_GT(window.width(), Form2::kWidth) << "room for the scroll bar";
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect inside = window.rect();
  for (QWidget* control :
       {static_cast<QWidget*>(window.Command(1)), static_cast<QWidget*>(window.Command(2)),
        static_cast<QWidget*>(window.Command(3)), static_cast<QWidget*>(window.Text(1))}) {
    const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(inside.contains(where)) << control->objectName().toStdString();
  }
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.Text(4)->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.Text(11));
}

TEST(ScreenFit, AWindowThatFitsItsRoomKeepsItsDesignSize) {
  Form2 window;
  EXPECT_FALSE(window.FitInto(QSize(1920 - 8, 1080 - 36)));
  EXPECT_FALSE(window.FitInto(QSize(Form2::kWidth, Form2::kHeight)));
  EXPECT_EQ(window.size(), QSize(Form2::kWidth, Form2::kHeight));
}

}  // namespace
}  // namespace scatrix
