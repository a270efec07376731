/*
 * Loads the picture library at run time, draws on the surfaces of the PictureExport it hands out,
 * and decodes the PNG that comes back. The first test checks single pixels against fixed colours
 * and places. The second makes the same drawing calls on a Form2 window and compares each picture
 * box with a grab of that window.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include <QImage>

#include "app/picture_export.h"
#include "desktop/form2.h"
#include "desktop/picture_box.h"

namespace scatrix {
namespace {

std::unique_ptr<PictureExport> OpenPictures(double scale = 1.0) {
  const std::string path = std::string(SCATRIX_BIN_DIR) + "/libscatrix_picture.so";
  // RTLD_NOW makes an unresolved function fail here and not at a later call. The handle is never
  // closed, so the library stays loaded while the returned object is in use.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(module, nullptr) << dlerror();
  // EXPECT_NE does not stop the function, so a failed load returns null here and the caller's
  // ASSERT_NE ends the test.
  if (!module) return nullptr;
  auto open = reinterpret_cast<OpenPictureExportFn>(dlsym(module, kOpenPictureExportSymbol));
  EXPECT_NE(open, nullptr);
  return std::unique_ptr<PictureExport>(open ? open(scale) : nullptr);
}

// Data that cannot be decoded gives a null image, which the callers' size checks catch before a
// pixel is read.
QImage EncodedPage(PictureExport& pictures) {
  std::string png, error;
  EXPECT_TRUE(pictures.EncodePng(png, error)) << error;
  return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                          "PNG")
      .convertToFormat(QImage::Format_RGB32);
}

TEST(PictureModule, ComposesTheThreePicturesAsTheWindowPlacesThem) {
  std::unique_ptr<PictureExport> pictures = OpenPictures();
  ASSERT_NE(pictures, nullptr);
  pictures->Surface(1).FilledBox(-2500, -2500, 2500, 2500, 12);
  pictures->Surface(2).Line(-2500, 0, 2500, 0, 15);
  const QImage page = EncodedPage(*pictures);
  ASSERT_EQ(page.size(), QSize(856, 743));
  EXPECT_EQ(page.pixel(3, 3), qRgb(192, 192, 192));
  EXPECT_EQ(page.pixel(8 + 2 + 100, 24 + 2 + 100), qRgb(255, 0, 0)) << "plan view";
  EXPECT_EQ(page.pixel(432 + 2 + 100, 24 + 2 + 165), qRgb(255, 255, 255)) << "side view";
  // The line on this surface shows at offset 165 and leaves offset 100 grey, so the red fill of
  // the first picture has not reached the second.
  EXPECT_EQ(page.pixel(432 + 2 + 100, 24 + 2 + 100), qRgb(64, 64, 64)) << "side view";
  EXPECT_EQ(page.pixel(8 + 2 + 1, 448 + 2 + 1), qRgb(192, 192, 192)) << "chart";
}

// Wide outlines, a wide diagonal, tracks, fills and texts on each picture.
void DrawSample(DrawingSurface& plan, DrawingSurface& side, DrawingSurface& chart) {
  plan.SetLineWidth(2);
  plan.Box(-1500, -1500, 1500, 1500, 11);
  plan.Line(-2000, 2450, 2000, 2450, 15);
  plan.SetLineWidth(1);
  plan.Line(-2400, -2300, 2100, 900, 12);
  plan.Text(-2150, 2100, "-20");
  side.SetLineWidth(2);
  side.FilledBox(-1500, 0, 1500, 2000, 11);
  side.Line(0, -8000, 1250, 0, 12);
  side.SetLineWidth(1);
  side.Line(300, 400, -2000, 2600, 13);
  side.Text(-2300, 1900, "20cm");
  chart.Line(1000, 300, 5500, 300, 8);
  chart.SetLineWidth(2);
  chart.Box(1000, 100, 5500, 2100, 0);
  chart.SetLineWidth(1);
  // The corners run from the larger y to the smaller, unlike the filled box on the side view.
  chart.FilledBox(1986, 2100, 2000, 1500, 12);
  chart.Text(3500, 2250, "Photon energy in keV");
}

// The exported picture is the window's at the window's device pixel ratio (QT_SCALE_FACTOR):
// each picture box, its sunken border included, is the same device pixels in the PNG as on the
// screen.
TEST(PictureModule, IsTheWindowsPicturesPixelForPixelBordersIncluded) {
  Form2 window;
  const double ratio = window.devicePixelRatioF();
  std::unique_ptr<PictureExport> pictures = OpenPictures(ratio);
  ASSERT_NE(pictures, nullptr);
  DrawSample(pictures->Surface(1), pictures->Surface(2), pictures->Surface(3));
  const QImage page = EncodedPage(*pictures);
  DrawSample(*window.Picture(1), *window.Picture(2), *window.Picture(3));
  const QImage screen = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Equal sizes are required before the loops, which read both images at the same coordinates.
  ASSERT_EQ(screen.size(), page.size()) << "at " << ratio;
  for (int picture = 1; picture <= 3; ++picture) {
    const QRect box = window.Picture(picture)->geometry();
    EXPECT_EQ(box.size(), picture == 3 ? QSize(417, 249) : QSize(417, 417));
    int differing = 0;
    // The end is taken from top plus height because QRect's bottom() is one less, which would
    // leave out the last row of the border.
    for (int y = DeviceEdge(box.top(), ratio); y < DeviceEdge(box.top() + box.height(), ratio);
         ++y) {
      for (int x = DeviceEdge(box.left(), ratio); x < DeviceEdge(box.left() + box.width(), ratio);
           ++x) {
        // Differences are counted so that a mismatch gives one failure a picture and not one a
        // pixel.
        differing += page.pixel(x, y) != screen.pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "Picture" << picture << " at " << ratio;
  }
}

}  // namespace
}  // namespace scatrix
