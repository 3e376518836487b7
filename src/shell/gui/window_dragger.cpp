#include "shell/gui/window_dragger.h"

#include <QWidget>
#include <QWindow>

namespace vorn {

void TWindowDragger::Begin(TMode mode, const QPoint& globalPosition) {
  mode_ = mode;
  start_ = globalPosition;
  startGeometry_ = window_.geometry();
}

void TWindowDragger::BeginMove(const QPoint& globalPosition) {
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return;
  Begin(TMode::Moving, globalPosition);
}

void TWindowDragger::BeginResize(const QPoint& globalPosition) {
  if (window_.isMaximized()) return;
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  Begin(TMode::Resizing, globalPosition);
}

void TWindowDragger::Follow(const QPoint& globalPosition) {
  const QPoint moved = globalPosition - start_;
  if (mode_ == TMode::Moving) window_.move(startGeometry_.topLeft() + moved);
  if (mode_ == TMode::Resizing) window_.resize(startGeometry_.size() + QSize(moved.x(), moved.y()));
}

}  // namespace vorn
