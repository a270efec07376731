#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <filesystem>

#include "desktop/icons.h"
#include "tests/support/expected_file.h"

namespace {

// The browser page, which has no toolkit to draw it, shows the window's phantom-fill icon from
// web/page/phantom_fill.png, an expected file (tests/support/expected_file.h): after changing
// the icon, SCATRIX_REWRITE_EXPECTED=1 writes it from the window's drawing.
TEST(PageIcon, IsTheWindowsPhantomFillIcon) {
  const std::filesystem::path path = SCATRIX_SOURCE_DIR "/web/page/phantom_fill.png";
  const std::filesystem::path actual = scatrix::testing::ActualFile(path);
  const QImage drawn = scatrix::PhantomFillIcon().toImage().convertToFormat(QImage::Format_RGB32);
  if (scatrix::testing::RewritingExpected()) {
    ASSERT_TRUE(drawn.save(QString::fromStdString(path.string()), "PNG")) << path;
  }
  const QImage shipped =
      QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shipped.isNull()) << path << " cannot be read";
  if (shipped == drawn) {
    std::filesystem::remove(actual);
  } else {
    drawn.save(QString::fromStdString(actual.string()), "PNG");
  }
  EXPECT_EQ(shipped, drawn) << "web/page/phantom_fill.png is not the window's icon, which is in "
                            << actual << "; rewrite it with SCATRIX_REWRITE_EXPECTED=1";
}

}  // namespace
