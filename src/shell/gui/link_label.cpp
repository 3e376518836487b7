/*
 * Turns a QLabel into a control that emits clicked() for a left click or an activation key, and
 * draws its own focus frame. LinkLabel adds the link look and renews it whenever the enabled state
 * changes.
 */
#include "shell/gui/link_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/gui/link_label_accessible.h"

namespace vorn {

namespace {

bool ActivatesFromKeyboard(const QKeyEvent& key) {
  const bool activationKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
  // The keypad's Enter carries KeypadModifier and still counts; Ctrl+Enter does not.
  return activationKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFocusPolicy(Qt::StrongFocus);
  InstallLinkLabelAccessibility();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the label cancels the click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  // Emitted last, after the pressed state is reset, so slots find the label ready for the next
  // press.
  if (click) emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  if (!ActivatesFromKeyboard(*event)) return QLabel::keyPressEvent(event);
  event->accept();
  emit clicked();
}

// Drawn by hand: not every style draws a focus frame for a label.
void ClickableLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
  // The inset is half the pen's width of 1.5, which keeps the whole stroke inside the label.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : ClickableLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  ApplyLook();
}

void LinkLabel::changeEvent(QEvent* event) {
  // Only this type: setFont and setPalette in ApplyLook send change events of their own, which
  // must not lead back into it.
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
