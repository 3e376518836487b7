#include "shell/gui/link_label.h"

#include <QEvent>
#include <QMouseEvent>

namespace vorn {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : ClickableLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  ApplyLook();
}

void LinkLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) ApplyLook();
  ClickableLabel::changeEvent(event);
}

void LinkLabel::ApplyLook() {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, isEnabled() ? QColor(0x1a, 0x5f, 0xc8) : QColor(0x9a, 0xa5, 0xb1));
  setPalette(colours);
}

}  // namespace vorn
