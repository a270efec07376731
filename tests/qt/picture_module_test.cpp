/*
 * Loads the built picture library at run time, draws into two of its three pictures, exports the
 * page as PNG and decodes it again to check its size and single pixels.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include <QImage>

#include "app/picture_export.h"

namespace scatrix {
namespace {

TEST(PictureModule, ComposesTheThreePicturesAsTheWindowPlacesThem) {
  const std::string path = std::string(SCATRIX_BIN_DIR) + "/libscatrix_picture.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto open = reinterpret_cast<OpenPictureExportFn>(dlsym(module, kOpenPictureExportSymbol));
  ASSERT_NE(open, nullptr);
  // The library stays loaded, so the destructor's code is still mapped when the pointer deletes
  // the object.
  std::unique_ptr<PictureExport> pictures(open());
  pictures->Surface(1).FilledBox(-2500, -2500, 2500, 2500, 12);
  pictures->Surface(2).Line(-2500, 0, 2500, 0, 15);
  std::string png, error;
  ASSERT_TRUE(pictures->EncodePng(png, error)) << error;
  const QImage page = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                       static_cast<int>(png.size()), "PNG");
  ASSERT_EQ(page.size(), QSize(856, 743));
  EXPECT_EQ(page.pixel(3, 3), qRgb(192, 192, 192));
  // Pixel (110, 126): the picture's place (8, 24), 2 to get inside it, then 100 each way.
  EXPECT_EQ(page.pixel(8 + 2 + 100, 24 + 2 + 100), qRgb(255, 0, 0)) << "plan view";
  // Row 165 meets the line drawn at y = 0; row 100 misses it.
  EXPECT_EQ(page.pixel(432 + 2 + 100, 24 + 2 + 165), qRgb(255, 255, 255)) << "side view";
  EXPECT_EQ(page.pixel(432 + 2 + 100, 24 + 2 + 100), qRgb(64, 64, 64)) << "side view";
  EXPECT_EQ(page.pixel(8 + 2 + 1, 448 + 2 + 1), qRgb(192, 192, 192)) << "chart";
}

}  // namespace
}  // namespace scatrix
