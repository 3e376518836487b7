// TfrmResizeAction: the small progress window of a background job.
//
// 439 x 110, white, centred on the screen: a 32-pixel title band (the
// title line in bold 16-pixel Arial), "Please wait.....", "Time:" with the
// elapsed time, and a bar of range 0..120 (so a finished job leaves it five
// sixths full). No buttons: a single picture's job cannot be cancelled.
//
// The resize job shows the default title; an edit names itself.
// ShowProgress writes the time elapsed since the window's creation and
// moves the bar. User-interface thread only.
#pragma once

#include <QString>
#include <cstdint>

#include "shell/jobs/job_window.h"

class QLabel;
class QProgressBar;

namespace vorn {

class TfrmResizeAction : public JobWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 439;
  static constexpr int kHeight = 110;
  static constexpr int kBarMaximum = 120;
  static inline const char* const kResizeTitle = "Vorn Image Resizer 2005..... resizing";

  explicit TfrmResizeAction(const QString& title = kResizeTitle);

  void ShowProgress(std::uint16_t percent);
  void ShowStep(const JobStep& step) override { ShowProgress(static_cast<std::uint16_t>(step.percent)); }

  QLabel* lblTitle = nullptr;
  QLabel* lblWait = nullptr;
  QLabel* lblTimeCaption = nullptr;
  QLabel* lblTime = nullptr;
  QProgressBar* bar = nullptr;
};

}  // namespace vorn
