// Pixels as the libraries of today's web and camera formats take and give
// them: packed rows of RGB or RGBA bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/codec.h"

namespace vorn {

// Copies a decoded picture (`channels` 3 for RGB, 4 for RGBA; rows `stride`
// bytes apart) into the buffer that ctx.AllocateImage made at its size:
// colour to the 24-bit rows, the fourth byte to the alpha channel when
// `keepAlpha`. Reports the rows.
void StoreRgbaPixels(IOReadContext& ctx, const std::uint8_t* pixels, std::size_t stride, int channels, bool keepAlpha);

// The buffer's picture as packed RGB, or RGBA when it has an alpha channel
// (any pixel kind; the buffer itself is not changed).
struct PackedPixels {
  std::vector<std::uint8_t> bytes;
  int width = 0;
  int height = 0;
  int channels = 3;
  std::size_t Stride() const { return static_cast<std::size_t>(width) * channels; }
};
PackedPixels PackRgbaPixels(TIEBitmap& bitmap);

}  // namespace vorn
