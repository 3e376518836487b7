// TfrmMultiResizeAction: the progress window of a batch run.
//
// 442 x 172, white, always on top, centred on the screen: the title line on
// its 32-pixel band, "Please wait.....", "Time:" with the elapsed time, the
// bar of the current file (barParz, 0..120) over the bar of the whole run
// (barTot, its range set by each step), and Cancel, which asks the run to
// stop after the files being resized (the window then says so).
//
// A one-file run shows the whole-run bar full rather than a busy
// animation. User-interface thread only.
#pragma once

#include "shell/jobs/job_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorn {

class TfrmMultiResizeAction : public JobWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 442;
  static constexpr int kHeight = 172;
  static constexpr int kFileBarMaximum = 120;

  explicit TfrmMultiResizeAction(QWidget* parent = nullptr);

  void ShowBatchProgress(int percent, int index, int lastIndex);
  void ShowStep(const JobStep& step) override { ShowBatchProgress(step.percent, step.item, step.lastItem); }

  QLabel* lblTitle = nullptr;
  QLabel* lblWait = nullptr;
  QLabel* lblTimeCaption = nullptr;
  QLabel* lblTime = nullptr;
  QProgressBar* barParz = nullptr;
  QProgressBar* barTot = nullptr;
  QPushButton* btnCancel = nullptr;

 signals:
  void cancelRequested();

 private:
  void Cancel();
};

}  // namespace vorn
