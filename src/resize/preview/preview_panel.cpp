/*
 * Builds a panel from a check box and an image view and places both by hand, without a Qt layout,
 * each time the panel is resized. The constructor gives the view its filter; Show then supplies
 * the pixels and the zoom and returns the view to the top left corner.
 */
#include "resize/preview/preview_panel.h"

#include <QCheckBox>

#include "shell/gui/image_view.h"
#include "shell/gui/zoomed_pixels.h"

namespace vorn {

PreviewPanel::PreviewPanel(TResampleFilter filter, const char* checkName, const QString& caption, const char* viewName,
                           QWidget* parent)
    : QFrame(parent), filter_(filter) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  // Its own white, not the parent's themed background.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  // The bevel's light edges would vanish into the white.
  white.setColor(QPalette::Light, QColor(0xd3, 0xd9, 0xe1));
  setPalette(white);

  check_ = new QCheckBox(caption, this);
  check_->setObjectName(checkName);
  QFont bold = check_->font();
  bold.setBold(true);
  check_->setFont(bold);
  check_->setChecked(true);

  view_ = new TImageView(this);
  view_->setObjectName(viewName);
  view_->SetScrollBarsShown(false);
  view_->SetPictureCursor(Qt::SizeAllCursor);
  view_->SetZoomFilter(filter);
}

// Hands on only the address of pixels; the panel takes no ownership of them.
void PreviewPanel::Show(ZoomedPixels& pixels, double percent) {
  view_->SetPixelSource(&pixels);
  view_->SetZoom(percent);
  view_->ScrollToTopLeft();
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  check_->setGeometry(kViewMargin, 0, width() - 2 * kViewMargin, kHeaderHeight);
  // In a panel 200 wide and 150 high the view is placed at 8, 32 and measures 184 by 110.
  view_->setGeometry(kViewMargin, kViewTop, width() - 2 * kViewMargin, height() - kViewTop - kViewMargin);
}

}  // namespace vorn
