/*
 * Paints a grid cell from the model's data alone, working downwards: size caption, frame, name
 * caption. The layout in paint and the total in CellSize are built from the same constants, so a
 * change to one must be matched in the other. The selection frame is drawn last because it reaches
 * over the captions' edges.
 */
#include "resize/batch/thumbnail_delegate.h"

#include <QPainter>

#include "resize/batch/thumbnail_model.h"

namespace vorn {
namespace {

constexpr int kChessSquare = 8;
constexpr int kBorder = 3;  // the black line, a white gap and the inner line
constexpr int kSelectionWidth = 3;
const QColor kSelectionBlue{0x1e, 0x5a, 0xd8};

void PaintChessboard(QPainter& painter, const QRect& area) {
  painter.save();
  // Squares start every 8 pixels, so in a 130-pixel area the last one runs from 128 to 136; the
  // clip cuts it off.
  painter.setClipRect(area);
  painter.fillRect(area, Qt::white);
  for (int y = area.top(); y <= area.bottom(); y += kChessSquare) {
    for (int x = area.left(); x <= area.right(); x += kChessSquare) {
      // Counted from the area's own corner, which is thus white: offset (8, 0) gives 1, grey, and
      // (8, 8) gives 2, white.
      if (((x - area.left()) / kChessSquare + (y - area.top()) / kChessSquare) % 2 != 0) {
        painter.fillRect(QRect(x, y, kChessSquare, kChessSquare), QColor(0xcc, 0xcc, 0xcc));
      }
    }
  }
  painter.restore();
}

// The thumbnail centred in `box`, at one picture pixel per device pixel.
void PaintThumbnail(QPainter& painter, const QRect& box, const QImage& thumbnail) {
  const qreal ratio = painter.device()->devicePixelRatioF();
  // On a screen with ratio 2, a 130-pixel thumbnail takes 65 units and starts 32.5 units into the
  // box.
  const QSizeF shown = QSizeF(thumbnail.size()) / ratio;
  const QRectF target(box.left() + (box.width() - shown.width()) / 2, box.top() + (box.height() - shown.height()) / 2,
                      shown.width(), shown.height());
  if (thumbnail.hasAlphaChannel()) PaintChessboard(painter, target.toAlignedRect());
  painter.drawImage(target, thumbnail);
}

void PaintCaption(QPainter& painter, const QRect& line, const QString& text) {
  painter.setPen(Qt::black);
  painter.drawText(line, Qt::AlignCenter, painter.fontMetrics().elidedText(text, Qt::ElideMiddle, line.width()));
}

}  // namespace

QSize ThumbnailDelegate::CellSize() {
  // 130 + 6 + 12 = 148 wide and 130 + 6 + 36 + 12 = 184 high.
  return {kThumbnailSide + 2 * kBorder + 2 * kMargin, kThumbnailSide + 2 * kBorder + 2 * kTextHeight + 2 * kMargin};
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return CellSize(); }

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QRect cell = option.rect;
  painter->fillRect(cell, Qt::white);
  const QRect above(cell.left(), cell.top() + kMargin / 2, cell.width(), kTextHeight);
  const QRect frame(cell.left() + kMargin, above.bottom() + 1, kThumbnailSide + 2 * kBorder,
                    kThumbnailSide + 2 * kBorder);
  const QRect below(cell.left(), frame.bottom() + 1, cell.width(), kTextHeight);

  PaintCaption(*painter, above, index.data(ThumbnailModel::SizeCaptionRole).toString());
  PaintCaption(*painter, below, index.data(Qt::DisplayRole).toString());

  painter->setPen(QPen(Qt::black, 1));
  painter->drawRect(frame.adjusted(0, 0, -1, -1));
  painter->setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1));
  // Of the frame's pixels 0 to 135, the black line takes 0 and 135 and this one 2 and 133, which
  // leaves 3 to 132, exactly 130, for the thumbnail.
  painter->drawRect(frame.adjusted(2, 2, -3, -3));
  const QImage thumbnail = index.data(ThumbnailModel::ThumbnailRole).value<QImage>();
  if (!thumbnail.isNull()) PaintThumbnail(*painter, frame.adjusted(kBorder, kBorder, -kBorder, -kBorder), thumbnail);

  if (option.state & QStyle::State_Selected) {
    painter->setPen(QPen(kSelectionBlue, kSelectionWidth));
    // A brush left set on the painter would fill the rectangle and hide the thumbnail.
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(frame).adjusted(-1.5, -1.5, 0.5, 0.5));
  }
  painter->restore();
}

}  // namespace vorn
