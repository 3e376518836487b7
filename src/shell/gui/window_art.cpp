/*
 * Draws glyphs and strip backgrounds as vector shapes. GlyphIcon wraps a glyph in an icon engine,
 * which calls PaintGlyph whenever Qt asks for the picture; PaintGlyph sets up a GlyphCanvas over
 * the target box and picks the shape function. Shape functions therefore use grid coordinates and
 * never see the real size. The strip and grip painters work directly in the coordinates of the box
 * they are given.
 */
#include "shell/gui/window_art.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace vorn {

namespace {

const QColor kDisabledInk{0xa8, 0xb0, 0xba};

// Shapes are laid out on a 24-unit grid and scaled into the box.
class GlyphCanvas {
 public:
  // Fits the grid into the largest centred square of the box. For a box 48 wide and 24 high the
  // side is 24, so the origin moves 12 to the right and the scale is 1.
  GlyphCanvas(QPainter& painter, const QRectF& box, QColor ink) : painter_(painter) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(box.width(), box.height());
    painter_.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // The pen scales too: 2 units wide in a 16-pixel icon comes to about 1.3 pixels.
    painter_.scale(side / 24.0, side / 24.0);
    pen_ = QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.setPen(pen_);
    painter_.setBrush(Qt::NoBrush);
    ink_ = ink;
  }
  // Undoes the transform, pen and hints, including changes a shape function made, so the caller's
  // painter comes back as it was.
  ~GlyphCanvas() { painter_.restore(); }
  // A copy would call restore a second time for a single save.
  GlyphCanvas(const GlyphCanvas&) = delete;
  GlyphCanvas& operator=(const GlyphCanvas&) = delete;

  QPainter& Painter() { return painter_; }
  QColor Ink() const { return ink_; }
  // fillPath uses neither the current pen nor the brush, so filled shapes get no outline.
  void Fill(const QPainterPath& path, QColor colour) { painter_.fillPath(path, colour); }

 private:
  QPainter& painter_;
  QPen pen_;
  QColor ink_;
};

void PaintMinimize(GlyphCanvas& c) { c.Painter().drawLine(QPointF(6, 17), QPointF(18, 17)); }

void PaintMaximize(GlyphCanvas& c) { c.Painter().drawRect(QRectF(6, 6, 12, 12)); }

void PaintRestore(GlyphCanvas& c) {
  c.Painter().drawRect(QRectF(5, 9, 10, 10));
  // The rear frame is drawn only where the front one leaves it visible: up from the front frame's
  // top edge, round the corner, and back to its right edge.
  c.Painter().drawPolyline(QPolygonF({QPointF(9, 9), QPointF(9, 5), QPointF(19, 5), QPointF(19, 15), QPointF(15, 15)}));
}

void PaintClose(GlyphCanvas& c) {
  c.Painter().drawLine(QPointF(7, 7), QPointF(17, 17));
  c.Painter().drawLine(QPointF(17, 7), QPointF(7, 17));
}

void PaintHome(GlyphCanvas& c) {
  QPainterPath house;
  house.moveTo(12, 3.5);
  house.lineTo(21.5, 11.5);
  house.lineTo(19, 11.5);
  house.lineTo(19, 20.5);
  house.lineTo(5, 20.5);
  house.lineTo(5, 11.5);
  house.lineTo(2.5, 11.5);
  house.closeSubpath();
  c.Fill(house, c.Ink());
  QPainterPath door;
  door.addRoundedRect(QRectF(10, 14, 4, 6.5), 1, 1);
  // Painted after the house, since later fills cover earlier ones; the door is white whatever the
  // ink.
  c.Fill(door, Qt::white);
}

void PaintOpen(GlyphCanvas& c) {
  QPainterPath back;
  back.moveTo(2.5, 6);
  back.lineTo(9, 6);
  back.lineTo(11, 8);
  back.lineTo(19.5, 8);
  back.lineTo(19.5, 11);
  back.lineTo(2.5, 11);
  back.closeSubpath();
  // The folder's back is a lighter tint of the ink; the front starts at 10.5, above the back's
  // lower edge at 11, so no gap shows between them.
  c.Fill(back, c.Ink().lighter(135));
  QPainterPath front;
  front.moveTo(2.5, 19.5);
  front.lineTo(5.5, 10.5);
  front.lineTo(22, 10.5);
  front.lineTo(19, 19.5);
  front.closeSubpath();
  c.Fill(front, c.Ink());
  QPainterPath side;
  side.addRect(QRectF(2.5, 10, 2, 9.5));
  c.Fill(side, c.Ink().lighter(135));
}

void PaintSave(GlyphCanvas& c) {
  QPainterPath body;
  body.moveTo(3.5, 3.5);
  body.lineTo(17, 3.5);
  body.lineTo(20.5, 7);
  body.lineTo(20.5, 20.5);
  body.lineTo(3.5, 20.5);
  body.closeSubpath();
  c.Fill(body, c.Ink());
  QPainterPath shutter;
  shutter.addRect(QRectF(7, 3.5, 9, 5.5));
  c.Fill(shutter, Qt::white);
  QPainterPath slot;
  slot.addRect(QRectF(13, 4.5, 2, 3.5));
  // Drawn in the ink over the white shutter, so it looks like a hole through to the body.
  c.Fill(slot, c.Ink());
  QPainterPath label;
  label.addRoundedRect(QRectF(6.5, 12.5, 11, 6), 1, 1);
  c.Fill(label, Qt::white);
}

void PaintTurnArrow(GlyphCanvas& c, bool mirrored) {
  QPainter& p = c.Painter();
  if (mirrored) {
    // Together with the scale this maps x to 24 - x, so the arrow tip at 2.5 moves to 21.5. The
    // canvas destructor removes the mirroring.
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  QPainterPath curve;
  curve.moveTo(6, 10);
  curve.lineTo(14, 10);
  // Both control points lie at x = 22, so the bend reaches x = 20 at its middle, height 15, and
  // returns to x = 14.
  curve.cubicTo(22, 10, 22, 20, 14, 20);
  curve.lineTo(10, 20);
  p.setPen(QPen(c.Ink(), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(curve);
  QPainterPath head;
  head.moveTo(2.5, 10);
  head.lineTo(8.5, 5);
  head.lineTo(8.5, 15);
  head.closeSubpath();
  c.Fill(head, c.Ink());
}

// Stores the glyph and colour instead of pixels, so each requested size is drawn afresh.
class GlyphIconEngine : public QIconEngine {
 public:
  GlyphIconEngine(Glyph glyph, QColor ink) : glyph_(glyph), ink_(ink) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Only the disabled mode changes the colour; active and selected icons look like normal ones.
    PaintGlyph(*painter, rect, glyph_, mode == QIcon::Disabled ? kDisabledInk : ink_);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The pixmap has size times scale pixels, while the ratio set next lets paint keep working in
    // unscaled units: 16 x 16 at scale 2 gives 32 x 32 pixels, painted as a 16 x 16 rectangle.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined, so it is cleared before the glyph is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new GlyphIconEngine(glyph_, ink_); }

 private:
  Glyph glyph_;
  QColor ink_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon GlyphIcon(Glyph glyph, QColor ink) { return QIcon(new GlyphIconEngine(glyph, ink)); }

void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, QColor ink) {
  GlyphCanvas canvas(painter, box, ink);
  switch (glyph) {
    case Glyph::Minimize: PaintMinimize(canvas); break;
    case Glyph::Maximize: PaintMaximize(canvas); break;
    case Glyph::Restore: PaintRestore(canvas); break;
    case Glyph::Close: PaintClose(canvas); break;
    case Glyph::Home: PaintHome(canvas); break;
    case Glyph::Open: PaintOpen(canvas); break;
    case Glyph::Save: PaintSave(canvas); break;
    case Glyph::Undo: PaintTurnArrow(canvas, false); break;
    case Glyph::Redo: PaintTurnArrow(canvas, true); break;
  }
}

void PaintCaptionStrip(QPainter& painter, const QRectF& box) {
  QLinearGradient shade(box.topLeft(), box.bottomLeft());
  shade.setColorAt(0, art::kCaptionTop);
  shade.setColorAt(1, art::kCaptionBottom);
  painter.fillRect(box, shade);
  // Drawn after the gradient so that it covers the lowest two pixels.
  painter.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2), art::kAccent);
  // The program's icon where the window has one, as the desktop shows it;
  // otherwise its mark: two frames, the smaller inside the larger's corner.
  const QIcon icon = QGuiApplication::windowIcon();
  if (!icon.isNull()) {
    icon.paint(&painter, QRect(int(box.left()) + 7, int(box.top()) + 4, 23, 23));
    // Leaves before the save below, so save and restore stay paired on both paths.
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(box.left() + 10, box.top() + 7, 17, 17);
  painter.setPen(QPen(Qt::white, 1.6));
  painter.drawRoundedRect(outer, 2, 2);
  // The inner square starts 3 from the left and 7 from the top of a frame 17 high, which leaves 17
  // - 7 - 7 = 3 below it as well.
  painter.fillRect(QRectF(outer.left() + 3, outer.top() + 7, 7, 7), art::kAccent);
  painter.restore();
}

void PaintMenuStrip(QPainter& painter, const QRectF& box) {
  painter.fillRect(box, art::kMenuStrip);
  painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), art::kPanelLine);
}

void PaintSizeGrip(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(art::kInk.lighter(160));
  // Six dots in a triangle pointing at the corner.
  const qreal step = std::min(box.width(), box.height()) / 3.2;
  for (int row = 0; row < 3; ++row) {
    // Row 0 has only the rightmost dot, row 1 two and row 2 three, which makes the six.
    for (int column = 2 - row; column < 3; ++column) {
      // Positions count back from the bottom right corner. In a 16 x 16 box the step is 5, so the
      // last dot's centre is 2.5 from both edges and its radius is 1.6.
      const QPointF centre(box.right() - (2 - column) * step - step / 2, box.bottom() - (2 - row) * step - step / 2);
      painter.drawEllipse(centre, step * 0.32, step * 0.32);
    }
  }
  painter.restore();
}

}  // namespace vorn
