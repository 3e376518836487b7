// BottomBarWidget: the bar under the image view: "Image width and height:", the
// status text, the Undo and Redo buttons and the size grip in the corner.
//
// Owned by its Qt parent; user-interface thread only.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace vorn {

class PictureWidget;

class BottomBarWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 30;
  static constexpr int kGripWidth = 12;
  static constexpr int kGripHeight = 10;
  // The corner of the bar that acts as the grip too: points with x above
  // width - kCornerZone and y above height - kCornerZone.
  static constexpr int kCornerZone = 10;

  explicit BottomBarWidget(QWidget* parent = nullptr);

  bool InGripCorner(const QPoint& point) const;

  QLabel* lblImageSize;
  QLabel* lblDimensioni;
  QToolButton* sbUndo;
  QToolButton* sbRedo;
  PictureWidget* imgResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace vorn
