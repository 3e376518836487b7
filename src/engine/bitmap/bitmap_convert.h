// Pixel-kind conversions and row fills behind TIEBitmap::ConvertTo and Fill.
#pragma once

#include <cstdint>

#include "engine/bitmap/pixel_kind.h"

namespace vorn {

class TIEBitmap;

// Converts every pixel of `source` into `dest` (same size, already
// allocated with the target kind). Uses source.BwMode() for 1-bit targets.
void ConvertPixels(TIEBitmap& source, TIEBitmap& dest);

// Writes one row of `kind` with the fill value of TIEBitmap::Fill.
void FillRow(std::uint8_t* row, TIEPixelKind kind, int width, int rowLen, double value, RgbTriple colour);

// The 8x8 ordered-dither matrix used for 1-bit conversion in mode 0.
extern const std::uint8_t kBayer8[8][8];

}  // namespace vorn
