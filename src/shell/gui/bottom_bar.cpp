/*
 * Builds a fixed-height strip with a caption, a value and two flat buttons in a row layout, and a
 * grip placed by hand. The grip stays outside the layout: resizeEvent moves it to the bottom right
 * corner, and the layout's right margin keeps the buttons clear of it. InGripCorner tests a point
 * against a square in that same corner.
 */
#include "shell/gui/bottom_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "shell/gui/eliding_label.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/window_art.h"

namespace vorn {

namespace {

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& hint, Glyph glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  // The button shows only an icon, so screen readers need the hint as its name.
  button->setAccessibleName(hint);
  button->setAutoRaise(true);
  button->setIcon(GlyphIcon(glyph, art::kInk));
  button->setIconSize(QSize(18, 18));
  button->setFixedSize(28, 26);
  return button;
}

}  // namespace

BottomBarWidget::BottomBarWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("panImgBottom");
  setFixedHeight(kHeight);
  // At the window's narrowest the caption gives way (shortened with "…"),
  // never the size and resolution beside it.
  lblImageSize = new ElidingLabel("Image width and height:", this);
  lblImageSize->setObjectName("lblImageSize");
  lblDimensioni = new QLabel(this);
  lblDimensioni->setObjectName("lblDimensioni");
  QFont bold = lblDimensioni->font();
  bold.setBold(true);
  lblDimensioni->setFont(bold);
  // Minimum makes the label's size hint its smallest width, so a shortage of room is taken from
  // the caption.
  lblDimensioni->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  sbUndo = FlatButton(this, "sbUndo", "Undo", Glyph::Undo);
  sbRedo = FlatButton(this, "sbRedo", "Redo", Glyph::Redo);
  imgResize = new PictureWidget(PaintSizeGrip, this);
  imgResize->setObjectName("imgResize");
  imgResize->setFixedSize(kGripWidth, kGripHeight);
  imgResize->setCursor(Qt::SizeFDiagCursor);

  auto* row = new QHBoxLayout(this);
  // The right margin is 12 + 8 = 20 pixels; the grip and its one-pixel gap use 13 of them.
  row->setContentsMargins(10, 0, kGripWidth + 8, 0);
  row->setSpacing(6);
  row->addWidget(lblImageSize);
  row->addWidget(lblDimensioni);
  row->addStretch(1);
  row->addWidget(sbUndo);
  row->addWidget(sbRedo);
}

bool BottomBarWidget::InGripCorner(const QPoint& point) const {
  // Takes the bar's own coordinates. In a bar 400 wide and 30 high, (391, 21) is inside and (390,
  // 21) is not.
  return point.x() > width() - kCornerZone && point.y() > height() - kCornerZone;
}

void BottomBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), art::kBar);
  // Drawn after the background, which would otherwise cover this line.
  painter.fillRect(QRect(0, 0, width(), 1), art::kPanelLine);
}

void BottomBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  imgResize->move(width() - kGripWidth - 1, height() - kGripHeight - 1);
}

}  // namespace vorn
