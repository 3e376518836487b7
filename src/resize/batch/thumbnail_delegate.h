// ThumbnailDelegate: draws one cell of the batch window's grid: the full
// size above, the 130 x 130 thumbnail on white (a chessboard behind its
// transparent parts) in a black border with an inner border, the file name
// below, and a blue 3-pixel frame when the cell is selected.
//
// User-interface thread only.
#pragma once

#include <QStyledItemDelegate>

namespace vorn {

class ThumbnailDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kThumbnailSide = 130;
  static constexpr int kTextHeight = 18;
  static constexpr int kMargin = 6;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static QSize CellSize();
};

}  // namespace vorn
