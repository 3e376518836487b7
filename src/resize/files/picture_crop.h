// Centre crop of a pixel buffer, alpha included.
#pragma once

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// Keeps the `width` x `height` middle of `image` (an odd leftover goes to
// the right and bottom). Sizes larger than the picture are clipped to it.
void CropCentre(TIEBitmap& image, int width, int height);

}  // namespace vorn
