// Small helpers for building and reading pixel buffers in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn::test {

// A heap-backed buffer (threshold high enough for any test image).
inline void AllocateOnHeap(TIEBitmap& bitmap, int width, int height, TIEPixelKind kind) {
  bitmap.SetFileThreshold(1 << 30);
  bitmap.Allocate(width, height, kind);
}

// Fills an ieRGB24 buffer with pixel(x, y) -> {b, g, r}.
inline void PaintRGB(TIEBitmap& bitmap, const std::function<RgbTriple(int, int)>& pixel) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const RgbTriple c = pixel(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  bitmap.FlushRows();
}

// Every row's used bytes, top to bottom (no padding): two buffers with the
// same picture give the same bytes whatever their storage.
inline std::vector<std::uint8_t> PictureBytes(TIEBitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  const int used = (bitmap.Width() * bitmap.BitCount() + 7) / 8;
  for (int y = 0; y < bitmap.Height(); ++y) bytes.insert(bytes.end(), bitmap.Row(y), bitmap.Row(y) + used);
  return bytes;
}

inline RgbTriple PixelRGB(TIEBitmap& bitmap, int x, int y) {
  const std::uint8_t* row = bitmap.Row(y);
  return RgbTriple{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
}

inline bool Bit(TIEBitmap& bitmap, int x, int y) { return (bitmap.Row(y)[x >> 3] & (0x80 >> (x & 7))) != 0; }

inline void SetBit(TIEBitmap& bitmap, int x, int y, bool white) {
  std::uint8_t* row = bitmap.Row(y);
  if (white) {
    row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  } else {
    row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
  }
  bitmap.FlushRows();
}

// Red channel of every pixel, row by row; handy for grey images.
inline std::vector<std::vector<int>> RedGrid(TIEBitmap& bitmap) {
  std::vector<std::vector<int>> grid;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    std::vector<int> line;
    for (int x = 0; x < bitmap.Width(); ++x) line.push_back(row[3 * x + 2]);
    grid.push_back(line);
  }
  return grid;
}

// The bytes of each row in hex, one row a line, for a failure message;
// pictures larger than 8 x 8 give their size only.
inline std::string HexGrid(TIEBitmap& bitmap) {
  if (bitmap.Width() > 8 || bitmap.Height() > 8)
    return std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) + " (too large to print)\n";
  static const char kDigits[] = "0123456789abcdef";
  const int bytes = (bitmap.Width() * bitmap.BitCount() + 7) / 8;
  std::string grid;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < bytes; ++i) {
      if (i > 0 && i % 3 == 0) grid += ' ';
      grid += kDigits[row[i] >> 4];
      grid += kDigits[row[i] & 15];
    }
    grid += '\n';
  }
  return grid;
}

}  // namespace vorn::test
