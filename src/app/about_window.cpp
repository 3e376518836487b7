/*
 * Builds one dialog for both modes: the labels, button and timer are created either way, and the
 * mode only decides which of them show and whether closing deletes the object. The picture is
 * painted behind the child widgets on each paint event. The children belong to the dialog, so Qt
 * frees them with it.
 */
#include "app/about_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/about_picture.h"
#include "shell/gui/frameless_window.h"
#include "shell/gui/program_identity.h"

namespace vorn {

namespace {

const QColor kFrameLine{0x5a, 0x68, 0x78};

}  // namespace

TfrmAbout::TfrmAbout(QWidget* owner, AboutMode mode)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setFixedSize(kAboutPictureSize);

  lblVersion = new QLabel(QString("Ver. ") + kVersionText, this);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVersion->setGeometry(200, 70, kAboutPictureSize.width() - 214, 20);

  labInfo = new QLabel(this);
  labInfo->setObjectName("labInfo");
  labInfo->setGeometry(16, kAboutPictureSize.height() - 34, 260, 20);
  labInfo->setVisible(mode == AboutMode::Splash);

  btnclose = new QPushButton("&Continue", this);
  btnclose->setObjectName("btnclose");
  // Must come before the move, which derives the button's place from its final width and height.
  btnclose->adjustSize();
  btnclose->move(kAboutPictureSize.width() - btnclose->width() - 14,
                 kAboutPictureSize.height() - btnclose->height() - 12);
  btnclose->setVisible(mode == AboutMode::About);
  btnclose->setDefault(true);
  connect(btnclose, &QPushButton::clicked, this, &QDialog::accept);

  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(kSplashMilliseconds);
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, &QDialog::close);
  // The splash is created with new, so it may delete itself; the About box is a local variable run
  // with exec(), and deleting that on close would free stack memory.
  if (mode == AboutMode::Splash) setAttribute(Qt::WA_DeleteOnClose);
  CentreOnScreen(*this);
}

void TfrmAbout::ShowInfo(const QString& text) {
  labInfo->setText(text);
  // Start-up steps run before the event loop, so a merely queued paint would not show the text in
  // time.
  labInfo->repaint();
}

void TfrmAbout::SplashStep() {
  ShowInfo("Reordering");
  Timer->start();
}

void TfrmAbout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintAboutPicture(painter);
  painter.setPen(QPen(kFrameLine, 1));
  painter.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-pixel pen on pixel centres: at 399 by 244 the line runs from
  // 0.5 to 398.5 and 243.5, filling the outermost pixels without blur.
  painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

}  // namespace vorn
