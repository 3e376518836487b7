// The rotation methods behind Rotate. Each step reads `source` and
// allocates and fills `result`; ReplaceByGeometry runs a step on an image
// and on its alpha channel and puts the results in place.
#pragma once

#include <functional>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// `isAlpha`: the source is an alpha channel, whose uncovered areas become 0.
using GeometryStep = std::function<void(TIEBitmap& source, TIEBitmap& result, bool isAlpha)>;

void ReplaceByGeometry(TIEBitmap& image, const GeometryStep& step);

// Any kind of 1 or a whole number of bytes per pixel. Counterclockwise,
// source (x, y) lands at (y, W - 1 - x); clockwise at (H - 1 - y, x).
void QuarterTurn(TIEBitmap& source, TIEBitmap& result, bool clockwise);

// ieRGB24 or ieGray8 (then only background[0] is used); `background` in the
// buffer's byte order.
void RotateBicubic(TIEBitmap& source, TIEBitmap& result, double angle, const std::uint8_t* background,
                   const TIEProgressEvent& progress, void* sender);

// Nearest-neighbour rotation of an ieBW1 or ieGray8 source with the 1-bit
// rule's four-decimal sine and cosine; `outsideValue` fills what the source
// does not cover (a bit for ieBW1, a byte for ieGray8).
void RotateNearest(TIEBitmap& source, TIEBitmap& result, double angle, int outsideValue);

}  // namespace vorn
