// TfrmAbout: the About box of the Help menu, and the splash window of
// start-up.
//
// A frameless, always-on-top window the size of its picture, centred on the
// screen, showing "Ver." and the version text. In splash mode it shows a
// line of start-up progress and closes itself one second after SplashStep
// (and deletes itself); in About mode it waits for "&Continue". Owned by the
// main window; user-interface thread only.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace vorn {

enum class AboutMode { Splash, About };

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSplashMilliseconds = 1000;

  TfrmAbout(QWidget* owner, AboutMode mode);

  // The line of progress, painted at once.
  void ShowInfo(const QString& text);
  // Shows "Reordering" and starts the timer whose tick closes the window.
  void SplashStep();

  QLabel* lblVersion;
  QLabel* labInfo;
  QPushButton* btnclose;
  QTimer* Timer;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorn
