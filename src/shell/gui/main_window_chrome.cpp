// The main window's own frame: caption drag, corner grip, minimise,
// maximise, close, the minimum size and dropped files.
#include <QCloseEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "shell/gui/bottom_bar.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/main_window.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/window_dragger.h"
#include "shell/jobs/command_lock.h"

namespace vorn {

namespace {

// Keeps the order of the drop and leaves out addresses that are not local files: two pictures and
// a web address give two paths. Data without any URLs gives an empty list.
QStringList LocalFiles(const QMimeData& data) {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void TtesulTechVornSpline::imgCaptionMouseDown(const QPoint& globalPosition) { dragger_->BeginMove(globalPosition); }

void TtesulTechVornSpline::imgResizeMouseDown(const QPoint& globalPosition) {
  // A maximised window keeps its size, so the grip starts nothing.
  if (isMaximized()) return;
  dragger_->BeginResize(globalPosition);
}

void TtesulTechVornSpline::btnMaximizeClick() {
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
}

void TtesulTechVornSpline::FormResize() {
  // resize() below can send a resize event at once and so re-enter this method; the flag stops the
  // nested call. Maximised and minimised sizes are left alone.
  if (inFormResize_ || isMaximized() || isMinimized()) return;
  if (width() >= kMinimumWidth && height() >= kMinimumHeight) return;
  inFormResize_ = true;
  // Each side is raised on its own: 700 x 500 becomes 800 x 500.
  resize(std::max(width(), kMinimumWidth), std::max(height(), kMinimumHeight));
  inFormResize_ = false;
}

void TtesulTechVornSpline::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TtesulTechVornSpline::changeEvent(QEvent* event) {
  // The button's look follows the state change itself and not the click, so it is also right when
  // the system maximises or restores the window.
  if (event->type() == QEvent::WindowStateChange) topBar_->ShowMaximised(isMaximized());
  QWidget::changeEvent(event);
}

bool TtesulTechVornSpline::eventFilter(QObject* watched, QEvent* event) {
  const bool caption = watched == topBar_->imgCaption || watched == topBar_->lblTitle;
  const bool grip = watched == bottomBar_->imgResize;
  const bool bar = watched == bottomBar_;
  if (!caption && !grip && !bar) return QWidget::eventFilter(watched, event);
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse == nullptr) return QWidget::eventFilter(watched, event);
  // Screen coordinates, because the watched widget moves along with the window during a drag and
  // its local positions would shift.
  const QPoint global = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      if (caption) imgCaptionMouseDown(global);
      // In the bar case the position is relative to the bar, as InGripCorner is asked about the
      // bar; the grip picture counts as a whole.
      if (grip || (bar && bottomBar_->InGripCorner(mouse->position().toPoint()))) imgResizeMouseDown(global);
      return true;
    case QEvent::MouseMove:
      // Also reached without a move or resize having begun, for example after a press on the bar
      // outside its corner.
      if (mouse->buttons() & Qt::LeftButton) dragger_->Follow(global);
      return false;
    case QEvent::MouseButtonRelease: dragger_->End(); return false;
    default: return false;
  }
}

void TtesulTechVornSpline::closeEvent(QCloseEvent* event) {
  // Background work ends first: its result is part of what the user is
  // asked to save, and its files live in the temp folder removed at exit.
  // Work over many files (a batch) stops after the files in hand.
  lock_->RequestStop();
  lock_->WaitUntilFree();
  bool closing = true;
  // A hook set by the program replaces the question about saving and decides alone.
  if (OnFormClose) {
    closing = OnFormClose();
  } else {
    closing = RunCommand(this, [this] { document_->AskSaveBeforeExit(); });
  }
  if (closing) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TtesulTechVornSpline::dragEnterEvent(QDragEnterEvent* event) {
  if (commandsEnabled_ && !LocalFiles(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TtesulTechVornSpline::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(*event->mimeData());
  // Tested again, since background work may have disabled the commands after the drag entered the
  // window.
  if (!commandsEnabled_ || files.isEmpty()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(files);
}

}  // namespace vorn
