/*
 * Builds a fixed-size frameless window from nested layouts and updates it on request. The
 * constructor makes the labels and the bar children of the window, so Qt deletes them with it, and
 * starts the clock as its last step. ShowProgress reads that clock; no timer runs here, so the
 * time text changes only when ShowProgress is called.
 */
#include "shell/jobs/progress_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/jobs/elapsed_text.h"

namespace vorn {

namespace {

QLabel* TitleLine(const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setObjectName("lblTitle");
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setBold(true);
  title->setFont(font);
  title->setFixedHeight(TfrmResizeAction::kTitleBandHeight);
  title->setContentsMargins(10, 0, 10, 0);
  // Without this the label would not fill its background, and the band colour set below would not
  // appear.
  title->setAutoFillBackground(true);
  QPalette band = title->palette();
  band.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x9a));
  band.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(band);
  return title;
}

}  // namespace

TfrmResizeAction::TfrmResizeAction(const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmResizeAction");
  setWindowTitle(title);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  lblTitle = TitleLine(title, this);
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
  // The stretch gives the body all the height the fixed title band leaves: 110 - 32 = 78 pixels.
  column->addLayout(body, 1);
  created_.start();
}

void TfrmResizeAction::ShowProgress(std::uint16_t percent) {
  lblTime->setText(ElapsedText(created_.elapsed()));
  bar->setValue(percent);
}

void TfrmResizeAction::ShowNow() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  raise();
  // Paints before returning instead of queueing a paint event, so the content appears even if the
  // caller keeps this thread busy next.
  repaint();
}

void TfrmResizeAction::mousePressEvent(QMouseEvent* event) {
  // Rows 0 to 31 are the band. The native window handle is null until the platform window exists,
  // so it is checked before the system move starts.
  if (event->button() == Qt::LeftButton && event->position().y() < kTitleBandHeight && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace vorn
