/*
 * Gives the progress windows their common frame, title band and opening, while the derived class
 * supplies the content and the size that ShowNow centres.
 */
#include "shell/jobs/job_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace vorn {

JobWindow::JobWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // A window that opens while the user is typing must not take the keyboard focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // Elapsed time counts from here, so a window opened after a delay starts at zero, not at the
  // job's age.
  created_.start();
}

QLabel* JobWindow::MakeTitleLine(const QString& text) {
  auto* title = new QLabel(text, this);
  title->setObjectName("lblTitle");
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setBold(true);
  title->setFont(font);
  title->setFixedHeight(kTitleBandHeight);
  title->setContentsMargins(10, 0, 10, 0);
  title->setAutoFillBackground(true);
  QPalette band = title->palette();
  band.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x9a));
  band.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(band);
  return title;
}

void JobWindow::ShowNow() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  raise();
  // Paints before returning instead of waiting for the event loop to deliver a paint event.
  repaint();
}

void JobWindow::mousePressEvent(QMouseEvent* event) {
  // The handle is null until a native window exists; y from 0 up to, but not including, 32 is the
  // band.
  if (event->button() == Qt::LeftButton && event->position().y() < kTitleBandHeight && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace vorn
