// Helpers for the image operation tests: building small images, reading
// them back as plain grids, and recording progress calls.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "bitmap_test_util.h"
#include "engine/bitmap/ie_bitmap.h"

namespace vorn::test {

// The pixel bytes of every row (padding left out), top row first.
using TPixelRows = std::vector<std::vector<std::uint8_t>>;

inline TPixelRows PixelRows(TIEBitmap& bitmap) {
  TPixelRows rows;
  const auto bytes = static_cast<std::size_t>((std::int64_t(bitmap.Width()) * bitmap.BitCount() + 7) / 8);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    rows.emplace_back(row, row + bytes);
  }
  if (bitmap.BitCount() == 1 && bitmap.Width() % 8 != 0) {  // bits past the width mean nothing
    const auto keep = static_cast<std::uint8_t>(0xFF << (8 - bitmap.Width() % 8));
    for (auto& row : rows) row.back() &= keep;
  }
  return rows;
}

// Storage choice for a test image: on the heap, or in a temporary file where
// only the row fetched last is valid.
enum class TStorage { heap, tempFile };

inline void AllocateIn(TIEBitmap& bitmap, int width, int height, TIEPixelKind kind, TStorage storage) {
  bitmap.SetFileThreshold(storage == TStorage::heap ? 1 << 30 : 0);
  bitmap.Allocate(width, height, kind);
}

// Fills every byte of every row's pixels from `byteAt(x byte, y)`.
inline void PaintBytes(TIEBitmap& bitmap, const std::function<std::uint8_t(int, int)>& byteAt) {
  const int bytes = static_cast<int>((std::int64_t(bitmap.Width()) * bitmap.BitCount() + 7) / 8);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < bytes; ++i) row[i] = byteAt(i, y);
  }
  bitmap.FlushRows();
}

inline void PaintRandom(TIEBitmap& bitmap, unsigned seed) {
  std::mt19937 random(seed);
  PaintBytes(bitmap, [&](int, int) { return static_cast<std::uint8_t>(random() & 0xFF); });
}

inline void PaintUniform(TIEBitmap& bitmap, RgbTriple colour) {
  PaintRGB(bitmap, [colour](int, int) { return colour; });
}

inline RgbTriple Grey(int level) {
  const auto v = static_cast<std::uint8_t>(level);
  return RgbTriple{v, v, v};
}

// Every progress value reported, in order.
struct ProgressLog {
  std::vector<int> values;
  std::vector<void*> senders;
  TIEProgressEvent Callback() {
    return [this](void* sender, int per) {
      values.push_back(per);
      senders.push_back(sender);
    };
  }
};

}  // namespace vorn::test
