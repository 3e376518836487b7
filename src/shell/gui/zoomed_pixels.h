// ZoomedPixels: where an image view that draws through a zoom filter gets
// its pixels. The source holds one picture, which any number of views may
// show; it makes the pixels of the picture scaled through a filter for the
// part a view shows, off the user-interface thread, and keeps them.
//
// Tile never waits for pixels: it gives what is at hand (pixels made for
// another part at the same scale and filter, or none) and asks for the
// rest; tileReady follows once new pixels for that filter are at hand.
// User-interface thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>

#include "engine/resample.h"

namespace vorn {

// A side of the picture at `percent`, in whole pixels: rounded, since a
// zoom worked out from a target width in single precision lands a hair
// either side of it, and never below 1.
inline int ZoomedLength(int length, double percent) {
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * percent / 100.0)));
}

// Pixels of the picture scaled to `scaled` through `filter`, with the
// place of their top-left corner in the scaled picture. A null image when
// nothing is at hand.
struct ZoomedTile {
  QImage image;
  QPoint at;

  QRect Area() const { return {at, image.size()}; }
};

class ZoomedPixels : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The picture's own size, in pixels.
  virtual QSize PictureSize() const = 0;
  // For `area` of the picture scaled to `scaled` through `filter` (rfNone:
  // the nearest copy, which at the picture's own size is its pixels).
  virtual ZoomedTile Tile(TResampleFilter filter, QSize scaled, QRect area) = 0;

 signals:
  void tileReady(int filter);
};

}  // namespace vorn
