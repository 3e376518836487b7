// PictureWidget: a widget whose face is drawn by a function, for the
// program's own pictures (caption strip, menu strip, size grip).
//
// Owned by its Qt parent; user-interface thread only.
#pragma once

#include <QWidget>
#include <functional>

namespace vorn {

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  explicit PictureWidget(Painter painter, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Painter painter_;
};

}  // namespace vorn
