/*
 * Paints the picture in layers, each over the last: the shaded background with its title strip,
 * then the emblem, then the texts. PaintAboutPicture is the entry point and shields the caller's
 * painter state. The coordinates are fixed and start at the origin, so a caller places or scales
 * the picture through the painter's transform.
 */
#include "app/about_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/gui/program_identity.h"
#include "shell/gui/window_art.h"

namespace vorn {

namespace {

const QColor kPaper{0xfb, 0xfc, 0xfe};
const QColor kSoftBlue{0xd9, 0xe6, 0xf7};

void PaintBackground(QPainter& painter, const QRectF& box) {
  QLinearGradient shade(box.topLeft(), box.bottomRight());
  shade.setColorAt(0, kPaper);
  shade.setColorAt(1, kSoftBlue);
  painter.fillRect(box, shade);
  // The strip ends at y = 64 and the accent line at 67. Both go over the gradient, and PaintTitles
  // counts on the strip behind its white text.
  painter.fillRect(QRectF(0, 0, box.width(), 64), art::kCaptionBottom);
  painter.fillRect(QRectF(0, 64, box.width(), 3), art::kAccent);
}

// Two picture frames, a large one and its scaled copy, joined by the
// arrows of a resize.
void PaintEmblem(QPainter& painter) {
  // Keeps the emblem's pen, brush and antialiasing from reaching PaintTitles.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF large(28, 96, 120, 90);
  // Exactly half the large frame each way, so both keep the 4:3 shape.
  const QRectF small(196, 126, 60, 45);
  for (const QRectF& frame : {large, small}) {
    painter.setPen(QPen(art::kInk, 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 4, 4);
    // Peaks and valley scale with the frame while the 4-unit inset stays fixed. In the large frame
    // the first peak is at x = 28 + 120 * 0.38 = 73.6, y = 96 + 90 * 0.45 = 136.5.
    QPainterPath hills;
    hills.moveTo(frame.left() + 4, frame.bottom() - 4);
    hills.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    hills.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    hills.lineTo(frame.right() - 4, frame.bottom() - 4);
    hills.closeSubpath();
    painter.fillPath(hills, art::kAccent);
    painter.setBrush(QColor(0xf4, 0xb7, 0x3e));
    painter.setPen(Qt::NoPen);
    const qreal sun = frame.width() * 0.09;
    painter.drawEllipse(QPointF(frame.right() - frame.width() * 0.22, frame.top() + frame.height() * 0.28), sun, sun);
  }
  // The loop leaves the painter with no pen, so the shaft would not show without this one. It runs
  // at y = 141, the middle of the large frame, and ends at 184, inside the head that spans 180 to
  // 190.
  painter.setPen(QPen(art::kAccent, 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(158, 141), QPointF(184, 141));
  QPainterPath head;
  head.moveTo(190, 141);
  head.lineTo(180, 134);
  head.lineTo(180, 148);
  head.closeSubpath();
  painter.fillPath(head, art::kAccent);
  painter.restore();
}

void PaintTitles(QPainter& painter) {
  painter.setPen(Qt::white);
  QFont title = painter.font();
  // Sizes are in pixels, not points, so the text keeps its proportion to the fixed boxes whatever
  // the screen's DPI.
  title.setPixelSize(22);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRectF(20, 10, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, kCaptionStripTitle);
  QFont subtitle = title;
  subtitle.setPixelSize(12);
  subtitle.setBold(false);
  painter.setFont(subtitle);
  painter.drawText(QRectF(20, 38, 360, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   "Sharp resizing with nine resampling filters");
  painter.setPen(art::kInk);
  painter.drawText(QRectF(270, 100, 115, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   "Nearest, bilinear, bicubic, B-spline, Lanczos, Mitchell, Hermite and more.");
}

}  // namespace

void PaintAboutPicture(QPainter& painter) {
  const QRectF box(QPointF(0, 0), QSizeF(kAboutPictureSize));
  // PaintTitles changes the pen and font without restoring them, so this pair does it for the
  // caller.
  painter.save();
  PaintBackground(painter, box);
  PaintEmblem(painter);
  PaintTitles(painter);
  painter.restore();
}

}  // namespace vorn
