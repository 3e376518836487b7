/*
 * Draws a small landscape with QPainter and saves it to disk through TImageIO.
 * DrawPlaceholderPicture paints from back to front, sky and sun, then two hills, then the caption,
 * so later layers cover earlier ones. WritePlaceholderPicture converts that image into a
 * TIEBitmap, writes it, and reports an aborted save as an exception.
 */
#include "app/placeholder_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"
#include "shell/gui/bitmap_image.h"

namespace vorn {

namespace {

void PaintSky(QPainter& painter, const QRectF& box) {
  QLinearGradient sky(box.topLeft(), box.bottomLeft());
  sky.setColorAt(0, QColor(0x7f, 0xb8, 0xef));
  sky.setColorAt(0.65, QColor(0xd6, 0xea, 0xfb));
  painter.fillRect(box, sky);
  painter.setBrush(QColor(0xff, 0xd1, 0x5c));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(222, 78), 30, 30);
}

// Two cubic curves meet at the peak with level control points, which keeps the crest smooth. The
// right edge ends 10 pixels above `baseline`, so a baseline of 210 meets it at y = 200.
void PaintHill(QPainter& painter, qreal baseline, qreal peakX, qreal peakY, QColor colour) {
  QPainterPath hill;
  hill.moveTo(0, baseline);
  hill.cubicTo(peakX * 0.5, baseline, peakX * 0.6, peakY, peakX, peakY);
  hill.cubicTo(peakX * 1.4, peakY, kPlaceholderSide * 0.9, baseline - 20, kPlaceholderSide, baseline - 10);
  hill.lineTo(kPlaceholderSide, kPlaceholderSide);
  hill.lineTo(0, kPlaceholderSide);
  hill.closeSubpath();
  painter.fillPath(hill, colour);
}

void PaintCaption(QPainter& painter) {
  QFont font = painter.font();
  font.setPixelSize(20);
  font.setBold(true);
  painter.setFont(font);
  // PaintSky left the painter with no pen, and text is drawn with the pen, so it must be set again
  // here.
  painter.setPen(QColor(255, 255, 255, 235));
  painter.drawText(QRectF(0, 246, kPlaceholderSide, 30), Qt::AlignCenter, "Open a picture to begin");
}

}  // namespace

QImage DrawPlaceholderPicture() {
  QImage picture(kPlaceholderSide, kPlaceholderSide, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSky(painter, QRectF(0, 0, kPlaceholderSide, kPlaceholderSide));
  PaintHill(painter, 210, 90, 140, QColor(0x6f, 0xa8, 0x5a));
  PaintHill(painter, 250, 190, 185, QColor(0x4a, 0x86, 0x45));
  PaintCaption(painter);
  return picture;
}

void WritePlaceholderPicture(const std::string& path) {
  TIEBitmap bitmap;
  ImageToBitmap(DrawPlaceholderPicture(), bitmap);
  TImageIO writer(&bitmap);
  writer.SaveToFile(path);
  if (writer.Aborted())
    throw std::runtime_error("The placeholder picture could not be written: " + writer.AbortReason());
}

}  // namespace vorn
