/*
 * Lets a QLabel shrink below the width of its text by lowering the minimum width and painting a
 * shortened copy.
 */
#include "shell/gui/eliding_label.h"

#include <QPainter>

namespace vorn {

namespace {

// Room for a letter or two and the ellipsis.
constexpr int kShortestWidth = 24;

}  // namespace

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidingLabel::minimumSizeHint() const { return {kShortestWidth, QLabel::minimumSizeHint().height()}; }

QString ElidingLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// The base paintEvent is left out because it would draw the whole text. Shortening at each paint
// keeps the result in step with the current width and text.
void ElidingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, ShownText());
}

}  // namespace vorn
