/*
 * The functions keep no state of their own: what must last between the events of a drag lives in
 * the WindowDragger the caller passes in. A left press starts a move or a resize there, mouse
 * moves with the left button held feed it, and a release ends it.
 */
#include "shell/gui/frameless_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include "shell/gui/caption_button.h"
#include "shell/gui/window_dragger.h"

namespace vorn {

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame(QPoint(0, 0), window.size());
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void ToggleMaximised(QWidget& window, QToolButton& maximiseButton) {
  if (window.isMaximized()) {
    window.showNormal();
  } else {
    window.showMaximized();
  }
  // The state is read back from the window after the change, so the button follows what the window
  // reports and not what was asked for.
  ShowMaximiseState(maximiseButton, window.isMaximized());
}

void MinimiseApplication() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) window->showMinimized();
  }
}

bool FollowFramelessDrag(WindowDragger& dragger, const QWidget& window, QEvent* event, bool onCaption, bool onGrip) {
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if ((!onCaption && !onGrip) || mouse == nullptr) return false;
  const QPoint global = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      if (onCaption) dragger.BeginMove(global);
      // On a maximised window a grip press starts no resize but still counts as handled.
      if (onGrip && !window.isMaximized()) dragger.BeginResize(global);
      return true;
    case QEvent::MouseMove:
      if (mouse->buttons() & Qt::LeftButton) dragger.Follow(global);
      return false;
    case QEvent::MouseButtonRelease: dragger.End(); return false;
    default: return false;
  }
}

}  // namespace vorn
