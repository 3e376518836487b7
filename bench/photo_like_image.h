// The 24-megapixel source the benchmarks share: smooth gradients with a
// little noise, like a photograph, so no operation finds flat channels or
// trivially compressible data. Built once, on the heap.
#pragma once

#include <cstdint>
#include <random>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn::bench {

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

inline TIEBitmap& PhotoLikeImage() {
  static TIEBitmap image;
  if (image.Width() == 0) {
    image.SetFileThreshold(1 << 30);
    image.Allocate(kPhotoWidth, kPhotoHeight, ieRGB24);
    std::mt19937 random(1);
    for (int y = 0; y < kPhotoHeight; ++y) {
      std::uint8_t* row = image.Row(y);
      for (int x = 0; x < kPhotoWidth; ++x) {
        const int noise = static_cast<int>(random() % 16);
        row[3 * x] = static_cast<std::uint8_t>((x * 200 / kPhotoWidth + noise) & 0xFF);
        row[3 * x + 1] = static_cast<std::uint8_t>((y * 200 / kPhotoHeight + noise) & 0xFF);
        row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 220 / (kPhotoWidth + kPhotoHeight) + noise + 20) & 0xFF);
      }
    }
  }
  return image;
}

}  // namespace vorn::bench
