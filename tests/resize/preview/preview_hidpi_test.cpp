// The preview on a screen of device pixel ratio 2: one picture pixel to
// one screen pixel, so a 153-point view shows 306 pixels of the picture.
#include <QtGlobal>

#include "preview_test_support.h"
#include "shell/gui_test_support.h"

namespace vorn::test {
namespace {

// Before the program's QApplication exists.
const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

class PreviewHiDpiTest : public GuiTest {};

TEST_F(PreviewHiDpiTest, OnePicturePixelIsOneScreenPixel) {
  ASSERT_TRUE(kScaledScreen);
  const std::string file = Folder("A7.bmp");
  TIEBitmap picture;
  AllocateOnHeap(picture, 400, 300, ieRGB24);
  PaintRGB(picture, DetailedColour);
  WriteBmp(file, picture);

  TfrmPreview preview(file, nullptr, {}, 300.0f);
  preview.show();
  ASSERT_DOUBLE_EQ(preview.devicePixelRatioF(), 2.0);
  Drag(*preview.Panels()[0]->View(), QPoint(-20, -11));
  ASSERT_TRUE(SettlePanels(preview));
  for (PreviewPanel* panel : preview.Panels()) {
    EXPECT_EQ(panel->View()->VisibleScaledArea(), QRect(40, 22, 306, 306)) << panel->objectName().data();
    TIEBitmap expected;
    ResampleInto(picture, expected, 1200, 900, panel->Filter(), nullptr, nullptr);
    EXPECT_EQ(PanelDifference(*panel->View(), expected), "") << "filter " << int(panel->Filter());
  }
}

}  // namespace
}  // namespace vorn::test
