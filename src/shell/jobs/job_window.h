// JobWindow: what a background job's progress window does for the job: it
// shows a step, and it opens centred on the screen, painted at once.
// TfrmResizeAction (one bar) and the batch's window (two bars and Cancel)
// are the two kinds.
//
// Frameless and always on top; pressing the mouse on the title band moves
// it. Keeps its creation time for the elapsed-time label. User-interface
// thread only.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "shell/jobs/job_progress.h"

class QLabel;

namespace vorn {

class JobWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTitleBandHeight = 32;

  virtual void ShowStep(const JobStep& step) = 0;
  // Shows the window centred on the screen and paints it at once.
  void ShowNow();

 protected:
  // `parent` only ties the window to a modal window it must stay usable
  // under; it is still a window of its own.
  explicit JobWindow(QWidget* parent = nullptr);

  void mousePressEvent(QMouseEvent* event) override;
  // The title line in bold 16-pixel Arial on the band.
  QLabel* MakeTitleLine(const QString& text);
  qint64 ElapsedMs() const { return created_.elapsed(); }

 private:
  QElapsedTimer created_;
};

}  // namespace vorn
