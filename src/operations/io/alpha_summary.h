// What an alpha channel holds, so that readers can drop a channel that
// says nothing: a file whose alpha is all opaque loads as a plain picture,
// and formats whose writers leave an unused alpha at zero can tell that
// from a real mask. Reads the channel through Row(); one thread at a time.
#pragma once

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

struct AlphaSummary {
  bool allOpaque = true;       // every value 255
  bool allTransparent = true;  // every value 0
};

AlphaSummary SummariseAlpha(TIEBitmap& alpha);

// Drops the buffer's alpha channel when every value in it is 255.
void DropOpaqueAlpha(TIEBitmap& bitmap);

}  // namespace vorn
