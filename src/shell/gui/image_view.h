// TImageView: the main window's zoomable, scrollable picture display.
//
// Owns the document's pixel buffer, the TImageIO that loads and saves it
// (with its parameters) and the TImageProc that edits it, and keeps the
// picture's resolution. Draws the picture at the zoom without a resampling
// filter, each screen pixel taking the nearest picture pixel, centred when
// it is smaller than the view, over a chessboard that shows through
// transparent and uncovered areas. Dragging with the left button scrolls.
//
// Owned by its Qt parent; user-interface thread only. Whoever changes the
// pixels outside TImageIO and TImageProc calls Refresh() afterwards.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"

namespace vorn {

class TImageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kDefaultDpi = 300;

  explicit TImageView(QWidget* parent = nullptr);

  TIEBitmap& Bitmap() { return bitmap_; }
  TImageIO& IO() { return io_; }
  TImageProc& Proc() { return proc_; }

  // Percent; a value that is not positive is ignored.
  double Zoom() const { return zoom_; }
  // Keeps the point in the middle of the view where it is.
  void SetZoom(double percent);
  // Shows the picture's top-left corner (a newly opened picture).
  void ScrollToTopLeft();

  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  void SetDpi(int dpiX, int dpiY);

  // Fills the pixel buffer with the background colour, keeping its size.
  void Clear();
  // Takes the pixels again after they changed, and repaints.
  void Refresh();

  // What is drawn, and where (viewport coordinates); for tests and tools.
  const QImage& DisplayImage() const { return display_; }
  QRectF PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSizeF ScaledSize() const;
  void UpdateScrollBars();
  void UpdateCursor();
  void PaintChessboard(QPainter& painter, const QRect& area) const;

  TIEBitmap bitmap_;
  TImageIO io_;
  TImageProc proc_;
  QImage display_;
  double zoom_ = 100.0;
  int dpiX_ = kDefaultDpi;
  int dpiY_ = kDefaultDpi;
  bool panning_ = false;
  QPoint panStart_;
  QPoint scrollAtPanStart_;
};

}  // namespace vorn
