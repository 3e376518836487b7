/*
 * Shows a bitmap at any zoom with scrolling and panning, while io_ and proc_ work on the same
 * bitmap and call back when it has changed. Refresh turns the bitmap into display_, which is drawn
 * with hard pixel edges over a chessboard; with a zoom filter and a pixel source set, tiles from
 * that source are drawn over white instead. Both ways take their place from ScaledSize and
 * PictureRect, and these depend on zoom, filter, source and scroll position. A change to the first
 * three must therefore be followed by UpdateScrollBars and a repaint.
 */
#include "shell/gui/image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "shell/gui/bitmap_image.h"

namespace vorn {

namespace {

constexpr int kChessSquare = 8;
const QColor kChessLight{0xff, 0xff, 0xff};
const QColor kChessDark{0xe4, 0xe7, 0xeb};
// The value Fill() takes for white in each kind of buffer.
double WhiteFor(TIEPixelKind kind) {
  switch (kind) {
    case ieRGB24: return 0xFFFFFF;
    case ieBW1: return 1;
    default: return 255;
  }
}

// Thin, flat scroll bars that keep the picture in front.
constexpr const char* kFlatScrollBars =
    "QScrollBar { background: #eef1f4; border: none; }"
    "QScrollBar:vertical { width: 10px; }"
    "QScrollBar:horizontal { height: 10px; }"
    "QScrollBar::handle { background: #b4bec9; border-radius: 3px; margin: 2px; min-width: 24px; min-height: 24px; }"
    "QScrollBar::handle:hover { background: #8e9aa7; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

// Pixels beyond the scaled picture's edge that are still worth a scroll step.
int ScrollRange(double content, int viewport) { return std::max(0, static_cast<int>(std::ceil(content)) - viewport); }

}  // namespace

TImageView::TImageView(QWidget* parent) : QAbstractScrollArea(parent), io_(&bitmap_), proc_(&bitmap_) {
  setObjectName("image");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Both ways of painting fill the background themselves, so Qt need not do it first.
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setStyleSheet(kFlatScrollBars);
  verticalScrollBar()->setStyleSheet(kFlatScrollBars);
  io_.OnLoaded = [this] {
    SetDpi(io_.Params().DpiX, io_.Params().DpiY);
    Refresh();
  };
  proc_.OnChanged = [this] { Refresh(); };
}

void TImageView::SetZoom(double percent) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // zoom_ is a divisor further down and must stay positive.
  if (!(percent > 0) || percent == zoom_) return;
  // The point of the picture in the middle of the view stays there; along a
  // side where the whole picture fits, that is the picture's own middle.
  const QSizeF scaled = ScaledSize();
  const QSize room = viewport()->size();
  const QPointF centre(
      scaled.width() < room.width() ? scaled.width() / 2.0 : horizontalScrollBar()->value() + room.width() / 2.0,
      scaled.height() < room.height() ? scaled.height() / 2.0 : verticalScrollBar()->value() + room.height() / 2.0);
  const double factor = percent / zoom_;
  zoom_ = percent;
  // The new range has to be in place before the values are set, or they would be cut to the old
  // one. With a picture 1000 wide, a view of 400 and the bar at 300, going from 100 % to 200 %
  // moves the centre from 500 to 1000 and the bar to 800, beyond the old maximum of 600. The
  // view's size is read again afterwards because a scroll bar may have appeared or gone.
  UpdateScrollBars();
  horizontalScrollBar()->setValue(static_cast<int>(centre.x() * factor - viewport()->width() / 2.0));
  verticalScrollBar()->setValue(static_cast<int>(centre.y() * factor - viewport()->height() / 2.0));
  // Needed even so: a bar whose value does not change triggers no repaint.
  viewport()->update();
}

void TImageView::ScrollToTopLeft() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void TImageView::SetDpi(int dpiX, int dpiY) {
  dpiX_ = dpiX;
  dpiY_ = dpiY;
}

// Whitens the pixels in place and makes them opaque; size and pixel kind stay. A buffer without
// pixels is not filled, only shown again.
void TImageView::Clear() {
  if (bitmap_.Width() > 0 && bitmap_.Height() > 0 && bitmap_.Kind() != ieNoPixels) {
    bitmap_.Fill(WhiteFor(bitmap_.Kind()));
    if (bitmap_.HasAlpha()) bitmap_.Alpha().Fill(255);
  }
  Refresh();
}

// Must follow every change to bitmap_, since display_ supplies both the pixels and the size for
// unfiltered drawing. The scroll ranges are worked out from the new size, so they come second.
void TImageView::Refresh() {
  display_ = BitmapToImage(bitmap_);
  UpdateScrollBars();
  viewport()->update();
}

// The result is in logical units. The filtered size is a whole number of device pixels and is
// divided by the screen's ratio; the other is simply the picture's size times the zoom.
QSizeF TImageView::ScaledSize() const {
  if (DrawsThroughFilter()) return QSizeF(ScaledPixelSize()) / devicePixelRatioF();
  return QSizeF(display_.size()) * (zoom_ / 100.0);
}

void TImageView::SetZoomFilter(TResampleFilter filter) {
  zoomFilter_ = filter;
  UpdateScrollBars();
  viewport()->update();
}

void TImageView::SetPixelSource(ZoomedPixels* source) {
  if (pixelSource_ != nullptr) disconnect(pixelSource_, nullptr, this, nullptr);
  pixelSource_ = source;
  if (source != nullptr) {
    connect(source, &ZoomedPixels::tileReady, this, [this](int filter) {
      // Tiles made without a filter count too, because PaintFiltered asks for those at exactly 100
      // %. The filter is read when the signal arrives, so a later SetZoomFilter needs no new
      // connection.
      if (filter == zoomFilter_ || filter == rfNone) viewport()->update();
    });
  }
  UpdateScrollBars();
  viewport()->update();
}

bool TImageView::DrawsThroughFilter() const { return zoomFilter_ != rfNone && pixelSource_ != nullptr; }

QSize TImageView::ScaledPixelSize() const {
  if (pixelSource_ == nullptr) return {};
  const QSize picture = pixelSource_->PictureSize();
  if (picture.isEmpty()) return {};
  return {ZoomedLength(picture.width(), zoom_), ZoomedLength(picture.height(), zoom_)};
}

// Gives the part of the scaled picture inside the view, in device pixels counted from the
// picture's corner. At a ratio of 2, with the corner at -150 and a view 400 wide, it runs from 300
// up to 1100, or to the picture's end if that comes first. Rounding goes outwards so that pixels
// partly in view are included.
QRect TImageView::VisibleScaledArea() const {
  const QSize scaled = ScaledPixelSize();
  if (scaled.isEmpty()) return {};
  const double ratio = devicePixelRatioF();
  const QPointF corner = PictureRect().topLeft();
  const QSize room = viewport()->size();
  const int left = std::max(0, static_cast<int>(std::floor(-corner.x() * ratio)));
  const int top = std::max(0, static_cast<int>(std::floor(-corner.y() * ratio)));
  const int right = std::min(scaled.width(), static_cast<int>(std::ceil((room.width() - corner.x()) * ratio)));
  const int bottom = std::min(scaled.height(), static_cast<int>(std::ceil((room.height() - corner.y()) * ratio)));
  if (right <= left || bottom <= top) return {};
  // This QRect constructor takes the bottom right corner as part of the rectangle, hence the minus
  // one.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TImageView::SetScrollBarsShown(bool shown) {
  const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
}

void TImageView::SetPictureCursor(std::optional<Qt::CursorShape> shape) {
  pictureCursor_ = shape;
  UpdateCursor();
}

QPoint TImageView::Origin() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void TImageView::SetOrigin(QPoint origin) {
  // setValue reaches scrollContentsBy before it returns, so the flag covers both bars and
  // OriginChanged is not emitted for a position set here. Values outside the range are cut to it
  // by the bars.
  quietOrigin_ = true;
  horizontalScrollBar()->setValue(origin.x());
  verticalScrollBar()->setValue(origin.y());
  quietOrigin_ = false;
}

// A side that fits is centred; a longer one is shifted back by its scroll value. The corner is
// rounded down to a whole logical pixel: 301 in a view of 400 starts at 49, not 49.5.
QRectF TImageView::PictureRect() const {
  const QSizeF scaled = ScaledSize();
  const QSize room = viewport()->size();
  const double left =
      scaled.width() < room.width() ? (room.width() - scaled.width()) / 2.0 : -horizontalScrollBar()->value();
  const double top =
      scaled.height() < room.height() ? (room.height() - scaled.height()) / 2.0 : -verticalScrollBar()->value();
  return QRectF(QPointF(std::floor(left), std::floor(top)), scaled);
}

void TImageView::UpdateScrollBars() {
  const QSizeF scaled = ScaledSize();
  const QSize room = viewport()->size();
  // The range rounds the content up, so the last fraction of a pixel can be reached: 1000.2 in a
  // view of 400 gives 601. Shrinking a range also pulls the present value back into it.
  horizontalScrollBar()->setRange(0, ScrollRange(scaled.width(), room.width()));
  verticalScrollBar()->setRange(0, ScrollRange(scaled.height(), room.height()));
  horizontalScrollBar()->setPageStep(room.width());
  verticalScrollBar()->setPageStep(room.height());
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // The hand cursor depends on the ranges just set.
  UpdateCursor();
}

void TImageView::UpdateCursor() {
  if (pictureCursor_) {
    viewport()->setCursor(*pictureCursor_);
    return;
  }
  const bool scrollable = horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
  viewport()->setCursor(scrollable ? (panning_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor) : Qt::ArrowCursor);
}

void TImageView::PaintChessboard(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, kChessLight);
  const int firstColumn = area.left() / kChessSquare;
  const int firstRow = area.top() / kChessSquare;
  for (int row = firstRow; row * kChessSquare <= area.bottom(); ++row) {
    // Dark squares are those whose column and row add up to an even number. For row 2 and first
    // column 3 the sum is odd, so the row starts at column 4. As the squares are counted from the
    // view's corner and not from the repainted area, partial repaints join without a seam.
    for (int column = firstColumn + ((firstColumn + row) & 1); column * kChessSquare <= area.right(); column += 2) {
      painter.fillRect(QRect(column * kChessSquare, row * kChessSquare, kChessSquare, kChessSquare), kChessDark);
    }
  }
}

void TImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (DrawsThroughFilter()) {
    PaintFiltered(painter);
  } else {
    PaintNearest(painter, event->rect());
  }
}

void TImageView::PaintFiltered(QPainter& painter) {
  painter.fillRect(viewport()->rect(), Qt::white);
  const QRect area = VisibleScaledArea();
  if (area.isEmpty()) return;
  // At exactly 100 % no filter applies: the nearest copy at the picture's
  // own size is the picture.
  const TResampleFilter filter = zoom_ == 100.0 ? rfNone : zoomFilter_;
  ZoomedTile tile = pixelSource_->Tile(filter, ScaledPixelSize(), area);
  // Without an image the view stays white for now; tileReady asks for another repaint.
  if (tile.image.isNull()) return;
  // Only the part on screen: a tile reaches beyond the view on every side.
  const QRect part = tile.Area() & area;
  if (part.isEmpty()) return;
  const double ratio = devicePixelRatioF();
  tile.image.setDevicePixelRatio(ratio);
  const QPointF corner = PictureRect().topLeft();
  // The target is in logical units, the source in the tile's own pixels. With a ratio of 2, the
  // corner at -150 and the part starting at 300, the target starts at 0; if the tile begins at
  // 256, the source starts at 44.
  const QRectF target(corner.x() + part.left() / ratio, corner.y() + part.top() / ratio, part.width() / ratio,
                      part.height() / ratio);
  painter.drawImage(target, tile.image, part.translated(-tile.at));
}

void TImageView::PaintNearest(QPainter& painter, const QRect& dirty) {
  PaintChessboard(painter, dirty);
  if (display_.isNull()) return;
  const QRectF target = PictureRect();
  const QRectF visible = target.intersected(QRectF(dirty));
  if (visible.isEmpty()) return;
  // Only the source pixels that reach the screen are scaled, so a large zoom
  // costs no more than the view's own size.
  const double scale = zoom_ / 100.0;
  // Rounded out to whole source pixels, and the target is then worked out again from them, so the
  // pixel grid stays put whichever area is repainted. At 400 %, an area starting 10 into the
  // picture gives source pixel 2, drawn from 8.
  const double left = std::floor((visible.left() - target.left()) / scale);
  const double top = std::floor((visible.top() - target.top()) / scale);
  const double right = std::min<double>(display_.width(), std::ceil((visible.right() - target.left()) / scale));
  const double bottom = std::min<double>(display_.height(), std::ceil((visible.bottom() - target.top()) / scale));
  const QRectF source(left, top, right - left, bottom - top);
  const QRectF drawn(target.left() + left * scale, target.top() + top * scale, source.width() * scale,
                     source.height() * scale);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(drawn, display_, source);
}

void TImageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// The distances are not used: the whole view is painted afresh from the bars' values.
void TImageView::scrollContentsBy(int, int) {
  viewport()->update();
  if (!quietOrigin_) emit OriginChanged(Origin());
}

void TImageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  panning_ = true;
  panStart_ = event->position().toPoint();
  scrollAtPanStart_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  UpdateCursor();
}

void TImageView::mouseMoveEvent(QMouseEvent* event) {
  if (!panning_) return QAbstractScrollArea::mouseMoveEvent(event);
  // Measured from where the press began, not from the last move, so running into an edge leaves no
  // offset. From a scroll value of 100, dragging 150 to the right stops at 0, and coming back to
  // 80 gives 20.
  const QPoint moved = event->position().toPoint() - panStart_;
  horizontalScrollBar()->setValue(scrollAtPanStart_.x() - moved.x());
  verticalScrollBar()->setValue(scrollAtPanStart_.y() - moved.y());
}

void TImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button does not end the pan.
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  panning_ = false;
  UpdateCursor();
}

}  // namespace vorn
