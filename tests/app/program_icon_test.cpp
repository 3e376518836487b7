// The program's icon, built in and drawn by the SVG icon engine: it must
// render at every size a desktop asks for, as the rounded tile it is drawn
// as, and it must show in the window's own caption strip.
#include "app/program_icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "shell/gui/window_art.h"
#include "shell/gui_test_support.h"

namespace vorn {
namespace {

TEST(ProgramIconTest, RendersTheTileAtEverySize) {
  test::Application();
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(side, side));
    // The rounded corner is clear; the tile's bottom band, below the frame,
    // is blue.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    const QColor edge = image.pixelColor(side / 2, side * 116 / 128);
    EXPECT_EQ(edge.alpha(), 255);
    EXPECT_GT(edge.blue(), edge.red() + 40);
  }
}

// Green pixels (the icon's hills) in the caption strip's icon place.
int GreenPixelsAtTheIconPlace(const QImage& strip) {
  int count = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 36; ++x) {
      const QColor colour = strip.pixelColor(x, y);
      if (colour.green() > colour.red() + 30 && colour.green() > colour.blue() + 30) ++count;
    }
  }
  return count;
}

TEST(ProgramIconTest, CaptionStripShowsTheWindowIcon) {
  test::Application();
  auto paintStrip = [] {
    QImage strip(200, 32, QImage::Format_ARGB32);
    QPainter painter(&strip);
    PaintCaptionStrip(painter, QRectF(strip.rect()));
    return strip;
  };
  const QIcon before = QGuiApplication::windowIcon();
  QGuiApplication::setWindowIcon(QIcon());
  const QImage withMark = paintStrip();
  QGuiApplication::setWindowIcon(ProgramIcon());
  const QImage withIcon = paintStrip();
  QGuiApplication::setWindowIcon(before);

  EXPECT_EQ(GreenPixelsAtTheIconPlace(withMark), 0);
  EXPECT_GT(GreenPixelsAtTheIconPlace(withIcon), 5);
  // The rest of the strip is the same either way.
  EXPECT_EQ(withIcon.copy(40, 0, 160, 32), withMark.copy(40, 0, 160, 32));
}

}  // namespace
}  // namespace vorn
