// Turning a picture upright as its EXIF Orientation tag (1..8) says it
// should be shown: the four turns and the four mirrored forms.
#pragma once

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// In place; every pixel lands exactly (quarter turns and mirrors, no
// resampling), alpha included. Values outside 2..8 leave the picture as it
// is. Orientations 5 to 8 exchange width and height.
void ApplyExifOrientation(TIEBitmap& image, int orientation);

// Whether showing a picture with this orientation exchanges its sides.
bool OrientationSwapsSides(int orientation);

}  // namespace vorn
