/*
 * Hands each paint event to the stored drawing function, giving it a painter and the widget's full
 * rectangle.
 */
#include "shell/gui/picture_widget.h"

#include <QPainter>

namespace vorn {

PictureWidget::PictureWidget(Painter painter, QWidget* parent) : QWidget(parent), painter_(std::move(painter)) {}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter_(painter, QRectF(rect()));
}

}  // namespace vorn
