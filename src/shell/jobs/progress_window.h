// TfrmResizeAction: the small progress window of a background job.
//
// Borderless, always on top, 439 x 110, white, centred on the screen: a
// 32-pixel title band (the title line in bold 16-pixel Arial), "Please
// wait.....", "Time:" with the elapsed time, and a bar of range 0..120 (so a
// finished job leaves it five sixths full). Pressing the mouse on the title
// band moves the window. No buttons: a job cannot be cancelled.
//
// The resize job shows the default title; an edit names itself. The window
// keeps its creation time; ShowProgress writes the time elapsed since then
// and moves the bar. User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;

namespace vorn {

class TfrmResizeAction : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 439;
  static constexpr int kHeight = 110;
  static constexpr int kTitleBandHeight = 32;
  static constexpr int kBarMaximum = 120;
  static inline const char* const kResizeTitle = "Vorn Image Resizer 2005..... resizing";

  explicit TfrmResizeAction(const QString& title = kResizeTitle);

  void ShowProgress(std::uint16_t percent);
  // Shows the window centred on the screen and paints it at once.
  void ShowNow();

  QLabel* lblTitle = nullptr;
  QLabel* lblWait = nullptr;
  QLabel* lblTimeCaption = nullptr;
  QLabel* lblTime = nullptr;
  QProgressBar* bar = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QElapsedTimer created_;
};

}  // namespace vorn
