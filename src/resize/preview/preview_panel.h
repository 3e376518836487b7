// PreviewPanel: one of the preview's nine panels: a white box with a
// lowered inner bevel, its filter's check box across the 23-pixel header
// and an image view below it that draws through that filter, without
// scroll bars, under the four-way arrow, panned by dragging.
//
// The panel fills its box as the window grows; its view keeps 8 pixels
// to the sides and below, and starts 32 pixels from the top. Owned by the
// preview window; user-interface thread only.
#pragma once

#include <QFrame>

#include "engine/resample.h"

class QCheckBox;

namespace vorn {

class TImageView;
class ZoomedPixels;

class PreviewPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 23;
  static constexpr int kViewTop = 32;
  static constexpr int kViewMargin = 8;

  PreviewPanel(TResampleFilter filter, const char* checkName, const QString& caption, const char* viewName,
               QWidget* parent);

  TResampleFilter Filter() const { return filter_; }
  QCheckBox* Check() const { return check_; }
  TImageView* View() const { return view_; }

  // The view shows `pixels` at `percent`.
  void Show(ZoomedPixels& pixels, double percent);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TResampleFilter filter_;
  QCheckBox* check_;
  TImageView* view_;
};

}  // namespace vorn
