// TImageView: the main window's zoomable, scrollable picture display.
//
// Owns the document's pixel buffer, the TImageIO that loads and saves it
// (with its parameters) and the TImageProc that edits it, and keeps the
// picture's resolution. Draws the picture at the zoom without a resampling
// filter, each screen pixel taking the nearest picture pixel, centred when
// it is smaller than the view, over a chessboard that shows through
// transparent and uncovered areas. Dragging with the left button scrolls.
//
// A view may draw through a zoom filter instead (the filter preview): given
// a pixel source (ZoomedPixels) and a filter other than rfNone, it shows
// the source's picture, at a zoom other than 100 % the pixels that
// resampling the whole picture to the zoomed size with that filter gives
// at the place shown, at exactly 100 % the picture's own pixels, one
// picture pixel to one screen pixel at any device pixel ratio, on white.
// Such a view never waits for pixels: it draws what the source has at hand
// and again when more arrives.
//
// The origin is the point of the scaled picture at the view's top-left
// corner (in the view's own units); it changes by dragging, scroll bars
// or zoom, and each change is announced by OriginChanged, except one made
// by SetOrigin.
//
// Owned by its Qt parent; user-interface thread only. Whoever changes the
// pixels outside TImageIO and TImageProc calls Refresh() afterwards.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <optional>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "shell/gui/zoomed_pixels.h"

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

  // rfNone (the default) draws each screen pixel from the nearest picture
  // pixel; any other filter draws through the pixel source, when there is
  // one.
  void SetZoomFilter(TResampleFilter filter);
  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  // Not owned; the view forgets it when it is destroyed. nullptr goes back
  // to the view's own picture.
  void SetPixelSource(ZoomedPixels* source);
  bool DrawsThroughFilter() const;
  // The size of the scaled picture in screen pixels, and the part of it
  // the view shows now (scaled-picture coordinates), while it draws
  // through its filter.
  QSize ScaledPixelSize() const;
  QRect VisibleScaledArea() const;

  void SetScrollBarsShown(bool shown);
  // One cursor over the picture whatever it can do (the preview's four-way
  // arrow); nullopt goes back to the hand that shows whether it can pan.
  void SetPictureCursor(std::optional<Qt::CursorShape> shape);

  QPoint Origin() const;
  // Moves to `origin` (kept within the picture) without OriginChanged.
  void SetOrigin(QPoint origin);

 signals:
  void OriginChanged(QPoint origin);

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
  void PaintNearest(QPainter& painter, const QRect& dirty);
  void PaintFiltered(QPainter& painter);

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
  TResampleFilter zoomFilter_ = rfNone;
  QPointer<ZoomedPixels> pixelSource_;
  std::optional<Qt::CursorShape> pictureCursor_;
  bool quietOrigin_ = false;
};

}  // namespace vorn
