// Scratch images used inside the resamplers: always on the heap, rows
// bottom-up and padded to 32 bits, never shown.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/bitmap/large_block.h"

namespace vorn {

class TIEWorkBitmap {
 public:
  TIEWorkBitmap() = default;
  // Width or height <= 0 allocates nothing.
  TIEWorkBitmap(int width, int height, int bitsPerPixel) { Resize(width, height, bitsPerPixel); }

  // Re-dimensioning to the same size and depth keeps the block.
  void Resize(int width, int height, int bitsPerPixel);

  std::uint8_t* Row(int index) { return block_.get() + std::int64_t(height_ - 1 - index) * rowLen_; }
  const std::uint8_t* Row(int index) const { return block_.get() + std::int64_t(height_ - 1 - index) * rowLen_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  int RowLen() const { return rowLen_; }
  bool Empty() const { return block_ == nullptr; }

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  int rowLen_ = 0;
  LargeBlock block_;
};

// Single-channel 8-bit scratch image: the intermediate of the 1-bit and
// alpha kernel variants.
class TIEMask : public TIEWorkBitmap {
 public:
  TIEMask() = default;
  TIEMask(int width, int height) : TIEWorkBitmap(width, height, 8) {}
};

}  // namespace vorn
