// How the three kernel-resampler variants read a source sample and write a
// destination pixel. The passes are written once over these. Stateless.
#pragma once

#include <array>
#include <cstdint>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// ieRGB24 in and out: blue, green, red.
struct ColourPixels {
  static constexpr int kChannels = 3;
  static int Sample(const std::uint8_t* row, int x, int c) { return row[3 * x + c]; }
  static void Write(std::uint8_t* row, int x, const std::uint8_t* values) {
    row[3 * x] = values[0];
    row[3 * x + 1] = values[1];
    row[3 * x + 2] = values[2];
  }
};

// ieBW1 in (a set bit is white), grey ieRGB24 out.
struct OneBitPixels {
  static constexpr int kChannels = 1;
  static int Sample(const std::uint8_t* row, int x, int) { return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; }
  static void Write(std::uint8_t* row, int x, const std::uint8_t* values) {
    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = values[0];
  }
};

// ieGray8 in and out: alpha channels.
struct BytePixels {
  static constexpr int kChannels = 1;
  static int Sample(const std::uint8_t* row, int x, int) { return row[x]; }
  static void Write(std::uint8_t* row, int x, const std::uint8_t* values) { row[x] = values[0]; }
};

// A 1 x 1 source has nothing to interpolate: every destination pixel is it.
template <class Pixels>
void FillWithOnlyPixel(TIEBitmap& source, TIEBitmap& dest) {
  std::array<std::uint8_t, Pixels::kChannels> pixel;
  const std::uint8_t* src = source.Row(0);
  for (int c = 0; c < Pixels::kChannels; ++c) pixel[c] = static_cast<std::uint8_t>(Pixels::Sample(src, 0, c));
  RowAccessScope writeOnly(dest, ieRowWrite);
  for (int y = 0; y < dest.Height(); ++y) {
    std::uint8_t* out = dest.Row(y);
    for (int x = 0; x < dest.Width(); ++x) Pixels::Write(out, x, pixel.data());
  }
  dest.FlushRows();
}

}  // namespace vorn
