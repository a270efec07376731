#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/fonts.h"

// One application object for the whole test program, on the off-screen platform unless the
// caller chose another.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  return RUN_ALL_TESTS();
}
