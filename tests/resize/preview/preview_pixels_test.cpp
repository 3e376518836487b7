// The preview's shared pixels: what a drag's many requests cost, and what
// a channel holds at the end of them.
#include <QTest>

#include "preview_test_support.h"
#include "shell/gui_test_support.h"

namespace vorn::test {
namespace {

class PreviewPixelsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    TIEBitmap picture;
    AllocateOnHeap(picture, 400, 300, ieRGB24);
    PaintRGB(picture, DetailedColour);
    original.Assign(picture);
    pixels = std::make_unique<PreviewPixels>(picture);
  }

  bool WaitIdle() {
    QElapsedTimer waited;
    waited.start();
    while (!pixels->IsIdle()) {
      if (waited.elapsed() > 20000) return false;
      QTest::qWait(2);
    }
    return true;
  }

  TIEBitmap original;
  std::unique_ptr<PreviewPixels> pixels;
};

// A drag asks for a new part on every mouse move, faster than renders
// end: one render runs, the latest request waits, the ones between are
// dropped; the end state is the last part, with its margin.
TEST_F(PreviewPixelsTest, ADragCostsOneRenderAtATime) {
  const QSize scaled(1200, 900);
  QRect area(0, 0, 153, 153);
  for (int step = 0; step < 50; ++step) {
    area.moveTo(step * 7, step * 5);
    pixels->Tile(rfLanczos3, scaled, area);
  }
  EXPECT_EQ(pixels->RendersStarted(), 1);
  ASSERT_TRUE(WaitIdle());
  // The first part, the last part, and the last part's margin.
  EXPECT_EQ(pixels->RendersStarted(), 3);
  EXPECT_TRUE(pixels->HasPixelsFor(rfLanczos3, scaled, area.adjusted(-76, -76, 76, 76)));
  EXPECT_FALSE(pixels->HasPixelsFor(rfBell, scaled, area));

  const ZoomedTile tile = pixels->Tile(rfLanczos3, scaled, area);
  TIEBitmap expected;
  ResampleInto(original, expected, 1200, 900, rfLanczos3, nullptr, nullptr);
  for (const QPoint at : {area.topLeft(), area.bottomRight(), area.center()}) {
    const RgbTriple p = PixelRGB(expected, at.x(), at.y());
    EXPECT_EQ(tile.image.pixel(at - tile.at) & 0xffffff, qRgb(p.r, p.g, p.b) & 0xffffff) << at.x() << "," << at.y();
  }
  // Within the margin nothing more is rendered.
  pixels->Tile(rfLanczos3, scaled, area.translated(40, -30));
  EXPECT_EQ(pixels->RendersStarted(), 3);
}

}  // namespace
}  // namespace vorn::test
