// The preview window on a picture file made in the test, and what its
// panels draw, compared with the engine's whole resample.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <sstream>
#include <string>

#include "bitmap_test_util.h"
#include "engine/resample.h"
#include "operations/io/image_io.h"
#include "resize/preview/frm_preview.h"
#include "resize/preview/preview_panel.h"
#include "resize/preview/preview_pixels.h"
#include "shell/gui/image_view.h"
#include "shell/gui/zoomed_pixels.h"

namespace vorn::test {

// Smooth ramps with fine detail in every channel, so that the filters
// give different pixels.
inline RgbTriple DetailedColour(int x, int y) {
  return RgbTriple{static_cast<std::uint8_t>(((x * 7 + y * 13) % 17) * 15), static_cast<std::uint8_t>((y * 255) / 299),
                   static_cast<std::uint8_t>(((x * 255) / 399) ^ ((x / 3 + y / 5) % 2 ? 0x40 : 0))};
}

inline void WriteBmp(const std::string& path, TIEBitmap& picture) {
  TImageIO writer(&picture);
  if (picture.Kind() == ieBW1) {
    writer.Params().BitsPerSample = 1;
    writer.Params().SamplesPerPixel = 1;
  }
  writer.SaveToFile(path);
  ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();
}

inline void ReadBmp(const std::string& path, TIEBitmap& picture) {
  TImageIO reader(&picture);
  reader.LoadFromFile(path);
  ASSERT_FALSE(reader.Aborted()) << reader.AbortReason();
}

// Lets every visible view ask for its pixels and waits until they are made.
inline bool SettlePanels(TfrmPreview& preview) {
  for (int round = 0; round < 3; ++round) {
    for (PreviewPanel* panel : preview.Panels()) {
      if (panel->View()->isVisible()) panel->View()->viewport()->grab();
    }
    QElapsedTimer waited;
    waited.start();
    while (!preview.Pixels().IsIdle()) {
      if (waited.elapsed() > 20000) return false;
      QTest::qWait(2);
    }
    QCoreApplication::processEvents();
  }
  return true;
}

// Where what `view` draws differs from `expected`, the whole picture at the
// view's scale (white around it); empty when every screen pixel agrees.
// Screen pixels are device pixels: at a device pixel ratio of 2 the view's
// 153 x 153 show 306 x 306 picture pixels.
inline std::string PanelDifference(TImageView& view, TIEBitmap& expected) {
  const QPixmap grabbed = view.viewport()->grab();
  const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  const double ratio = grabbed.devicePixelRatio();
  const QPointF corner = view.PictureRect().topLeft() * ratio;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const int sx = x - static_cast<int>(corner.x()), sy = y - static_cast<int>(corner.y());
      QRgb want = qRgb(255, 255, 255);
      if (sx >= 0 && sy >= 0 && sx < expected.Width() && sy < expected.Height()) {
        const RgbTriple p = PixelRGB(expected, sx, sy);
        want = qRgb(p.r, p.g, p.b);
      }
      const QRgb have = shown.pixel(x, y);
      if ((have & 0xffffff) != (want & 0xffffff)) {
        std::ostringstream out;
        out << "screen (" << x << ", " << y << ") = picture (" << sx << ", " << sy << "): " << std::hex
            << (have & 0xffffff) << " instead of " << (want & 0xffffff);
        return out.str();
      }
    }
  }
  return {};
}

// Drags `view` by `by` with the left button, as a user pans it.
inline void Drag(TImageView& view, QPoint by) {
  const QPoint start(view.viewport()->width() / 2, view.viewport()->height() / 2);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
  QTest::mouseMove(view.viewport(), start + by);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, start + by);
}

}  // namespace vorn::test
