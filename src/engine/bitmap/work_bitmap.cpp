/*
 * Sizes a scratch image, reusing its block when nothing changes.
 */
#include "engine/bitmap/work_bitmap.h"

#include "engine/bitmap/pixel_kind.h"

namespace vorn {

void TIEWorkBitmap::Resize(int width, int height, int bitsPerPixel) {
  if (block_ && width == width_ && height == height_ && bitsPerPixel == bitsPerPixel_) return;
  // Released before allocating, so the old and new blocks never occupy memory together.
  block_.reset();
  width_ = height_ = rowLen_ = 0;
  bitsPerPixel_ = bitsPerPixel;
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  rowLen_ = ComputeRowLen(width, bitsPerPixel, 32);
  block_ = AllocateLargeBlock(static_cast<size_t>(std::int64_t(rowLen_) * height));
}

}  // namespace vorn
