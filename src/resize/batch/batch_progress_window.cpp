/*
 * Builds the progress window of a batch run in code and turns each reported step into bar
 * positions and a time text. The constructor creates the controls and lays them out; each later
 * step sets both bars and the elapsed time. Cancel stops nothing by itself: it emits a signal, and
 * whoever is connected to it asks the run to stop.
 */
#include "resize/batch/batch_progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/jobs/elapsed_text.h"
#include "shell/jobs/progress_window.h"

namespace vorn {
namespace {

QProgressBar* SmoothBar(const char* name, int maximum, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  bar->setRange(0, maximum);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setFixedHeight(16);
  return bar;
}

}  // namespace

TfrmMultiResizeAction::TfrmMultiResizeAction(QWidget* parent) : JobWindow(parent) {
  setObjectName("frmMultiResizeAction");
  setWindowTitle(TfrmResizeAction::kResizeTitle);
  setFixedSize(kWidth, kHeight);

  lblTitle = MakeTitleLine(TfrmResizeAction::kResizeTitle);
  lblWait = new QLabel(QStringLiteral("Please wait....."), this);
  lblTimeCaption = new QLabel(QStringLiteral("Time:"), this);
  lblTime = new QLabel(ElapsedText(0), this);
  lblTime->setObjectName("lblTime");
  barParz = SmoothBar("barParz", kFileBarMaximum, this);
  // The maximum of 1 only holds until the first step, which sets the real range.
  barTot = SmoothBar("barTot", 1, this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName("btnCancel");
  connect(btnCancel, &QPushButton::clicked, this, &TfrmMultiResizeAction::Cancel);

  auto* time = new QHBoxLayout;
  time->addWidget(lblWait);
  time->addStretch(1);
  time->addWidget(lblTimeCaption);
  time->addWidget(lblTime);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 10);
  body->setSpacing(6);
  body->addLayout(time);
  body->addWidget(barParz);
  body->addWidget(barTot);
  body->addStretch(1);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(lblTitle);
  column->addLayout(body, 1);
}

void TfrmMultiResizeAction::ShowBatchProgress(int percent, int index, int lastIndex) {
  barParz->setValue(percent);
  // A range of 0..0 would draw a busy animation: one file is shown whole.
  if (lastIndex <= 0) {
    barTot->setRange(0, 1);
    barTot->setValue(1);
  } else {
    // With four files lastIndex is 3, so the bar moves over 0, 1, 2 and 3 and is already full
    // while the last file is shown.
    barTot->setRange(0, lastIndex);
    barTot->setValue(index);
  }
  lblTime->setText(ElapsedText(ElapsedMs()));
}

void TfrmMultiResizeAction::Cancel() {
  // The button is disabled before the signal goes out, so further clicks cannot repeat the request
  // while the window stays open.
  btnCancel->setEnabled(false);
  lblWait->setText(QStringLiteral("Stopping after the current files....."));
  emit cancelRequested();
}

}  // namespace vorn
