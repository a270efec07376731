#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "desktop/icons.h"

namespace {

// The browser page, which has no toolkit to draw it, shows the window's phantom-fill icon from
// web/page/phantom_fill.png. Run with SCATRIX_REWRITE_PAGE_ICON=1 to write the file from the
// window's drawing on purpose after changing the icon.
TEST(PageIcon, IsTheWindowsPhantomFillIcon) {
  const QString path = QStringLiteral(SCATRIX_SOURCE_DIR "/web/page/phantom_fill.png");
  const QImage drawn = scatrix::PhantomFillIcon().toImage().convertToFormat(QImage::Format_RGB32);
  if (qEnvironmentVariableIsSet("SCATRIX_REWRITE_PAGE_ICON")) {
    ASSERT_TRUE(drawn.save(path, "PNG")) << path.toStdString();
  }
  const QImage shipped = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shipped.isNull()) << path.toStdString() << " cannot be read";
  EXPECT_EQ(shipped, drawn) << "web/page/phantom_fill.png is not the window's icon; rewrite it "
                               "with SCATRIX_REWRITE_PAGE_ICON=1";
}

}  // namespace
