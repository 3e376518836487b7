/*
 * Builds the one-bar window once in the constructor; after that each step only rewrites the time
 * label and the bar's value.
 */
#include "shell/jobs/progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/jobs/elapsed_text.h"

namespace vorn {

TfrmResizeAction::TfrmResizeAction(const QString& title) {
  setObjectName("frmResizeAction");
  setWindowTitle(title);
  // Set before the window is shown, since ShowNow centres it by its current size.
  setFixedSize(kWidth, kHeight);

  lblTitle = MakeTitleLine(title);
  lblWait = new QLabel(QStringLiteral("Please wait....."), this);
  lblTimeCaption = new QLabel(QStringLiteral("Time:"), this);
  lblTime = new QLabel(ElapsedText(0), this);
  lblTime->setObjectName("lblTime");
  bar = new QProgressBar(this);
  bar->setObjectName("bar");
  bar->setRange(0, kBarMaximum);
  bar->setValue(0);
  bar->setTextVisible(false);

  auto* time = new QHBoxLayout;
  time->addWidget(lblWait);
  time->addStretch(1);
  time->addWidget(lblTimeCaption);
  time->addWidget(lblTime);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 10);
  body->addLayout(time);
  body->addWidget(bar);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(lblTitle);
  // The stretch gives the body the 78 pixels left under the 32-pixel band.
  column->addLayout(body, 1);
}

void TfrmResizeAction::ShowProgress(std::uint16_t percent) {
  // No timer drives this label, so the time stands still between steps.
  lblTime->setText(ElapsedText(ElapsedMs()));
  // Not scaled to the range: 60 percent fills half of the bar.
  bar->setValue(percent);
}

}  // namespace vorn
