/*
 * Offers a move or resize to the window system first, and only when that is refused records the
 * mode, mouse position and geometry that Follow works from.
 */
#include "shell/gui/window_dragger.h"

#include <QWidget>
#include <QWindow>

namespace vorn {

void WindowDragger::Begin(DragMode mode, const QPoint& globalPosition) {
  mode_ = mode;
  start_ = globalPosition;
  startGeometry_ = window_.geometry();
}

void WindowDragger::BeginMove(const QPoint& globalPosition) {
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return;
  Begin(DragMode::Moving, globalPosition);
}

void WindowDragger::BeginResize(const QPoint& globalPosition) {
  if (window_.isMaximized()) return;
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  Begin(DragMode::Resizing, globalPosition);
}

void WindowDragger::Follow(const QPoint& globalPosition) {
  // Measured from the start of the drag, so nothing accumulates between events: from (100, 100) to
  // (130, 90) puts the window 30 right and 10 up of where it began.
  const QPoint moved = globalPosition - start_;
  if (mode_ == DragMode::Moving) window_.move(startGeometry_.topLeft() + moved);
  if (mode_ == DragMode::Resizing) window_.resize(startGeometry_.size() + QSize(moved.x(), moved.y()));
}

}  // namespace vorn
