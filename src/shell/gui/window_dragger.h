// WindowDragger: moves a frameless window by its caption and resizes it by
// its bottom-right corner.
//
// Hands the drag to the window system first (startSystemMove and
// startSystemResize, so snapping and the system's own feedback work); where
// the window system cannot take it (no window manager, some X servers) it
// follows the mouse itself until the button is released. User-interface
// thread only.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace vorn {

class WindowDragger {
 public:
  explicit WindowDragger(QWidget& window) : window_(window) {}

  void BeginMove(const QPoint& globalPosition);
  void BeginResize(const QPoint& globalPosition);
  // The mouse moved with the button held.
  void Follow(const QPoint& globalPosition);
  void End() { mode_ = DragMode::Idle; }

 private:
  enum class DragMode { Idle, Moving, Resizing };

  void Begin(DragMode mode, const QPoint& globalPosition);

  QWidget& window_;
  DragMode mode_ = DragMode::Idle;
  QPoint start_;
  QRect startGeometry_;
};

}  // namespace vorn
