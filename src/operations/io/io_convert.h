// Depth helpers shared by the writers: a writer never changes the caller's
// buffer, so a buffer of the wrong kind is converted on a scratch copy.
#pragma once

#include <cstdint>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// `source` itself when it already has `kind`, else `scratch` made a copy of
// it converted to `kind` (heap-backed like the source's size allows).
TIEBitmap& WithKind(TIEBitmap& source, TIEBitmap& scratch, TIEPixelKind kind);

// Swaps the first and third byte of every 3-byte pixel (BGR <-> RGB).
void SwapRedBlue(std::uint8_t* pixels, int width);

}  // namespace vorn
