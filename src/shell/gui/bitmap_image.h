// Conversions between the engine's pixel buffer and QImage, for drawing a
// picture on screen and for pictures the program draws itself.
//
// Both copy the pixels; neither keeps a reference. User-interface thread
// (or any thread that owns both objects). An empty buffer gives a null
// image and a null image an empty buffer.
#pragma once

#include <QImage>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// ieRGB24 (with its alpha channel, when there is one), ieBW1 and ieGray8 are
// converted directly; other kinds through a 24-bit copy.
QImage BitmapToImage(TIEBitmap& bitmap);

// Fills `bitmap` as ieRGB24 (alpha dropped) from any image.
void ImageToBitmap(const QImage& image, TIEBitmap& bitmap);

}  // namespace vorn
