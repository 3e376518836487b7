/*
 * Converts pixels between kinds through one intermediate form, a row of blue-green-red bytes.
 * ConvertPixels decodes a source row into a scratch vector and encodes that into the matching
 * destination row, so a kind needs one decoder case and one encoder case instead of a converter
 * for each pair. One-bit targets leave this path for ConvertToBW1, because they depend on a
 * pixel's position or on the mean of the whole picture. FillRow borrows the encoder for kinds that
 * have no quick fill of their own.
 */
#include "engine/bitmap/bitmap_convert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

const std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

namespace {

// The leftmost pixel of a byte sits in its highest bit: pixel 10 is in byte 10 >> 3 = 1 under mask
// index 10 & 7 = 2, which is 0x20.
constexpr std::uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Any row of any kind, decoded into blue-green-red bytes. The kinds the
// readers never produce (16-bit, float, CMYK, 48-bit) convert by plain
// scaling; their exact arithmetic is ours to choose.
void DecodeRowToBgr(const std::uint8_t* row, TIEPixelKind kind, int width, const TIEBitmap& source, std::uint8_t* bgr) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t* out = bgr + 3 * x;
    switch (kind) {
      case ieBW1: {
        const std::uint8_t v = (row[x >> 3] & kBitMask[x & 7]) ? 255 : 0;
        out[0] = out[1] = out[2] = v;
        break;
      }
      case iePalette8: {
        const RgbTriple c = source.GetPaletteEntry(row[x]);
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
        break;
      }
      case ieGray8: out[0] = out[1] = out[2] = row[x]; break;
      case ieGray16: {
        std::uint16_t w;
        std::memcpy(&w, row + 2 * x, 2);
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(w >> 8);
        break;
      }
      case ieRGB24: std::memcpy(out, row + 3 * x, 3); break;
      case ie32f: {
        float f;
        std::memcpy(&f, row + 4 * x, 4);
        const float clamped = std::clamp(f, 0.0f, 1.0f);
        // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 and is
        // stored as 128.
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
        break;
      }
      case ieCMYK: {
        const std::uint8_t* p = row + 4 * x;
        // The fourth byte darkens all three colours: with p[3] = 55, k is 200, and a channel
        // without ink comes out as 255 * 200 / 255 = 200.
        const int k = 255 - p[3];
        out[2] = static_cast<std::uint8_t>((255 - p[0]) * k / 255);
        out[1] = static_cast<std::uint8_t>((255 - p[1]) * k / 255);
        out[0] = static_cast<std::uint8_t>((255 - p[2]) * k / 255);
        break;
      }
      case ieRGB48: {
        std::uint16_t w[3];
        std::memcpy(w, row + 6 * x, 6);
        // The 16-bit words are stored red first, the reverse of the output order, hence the
        // crossed indices. Only the high byte is kept.
        out[2] = static_cast<std::uint8_t>(w[0] >> 8);
        out[1] = static_cast<std::uint8_t>(w[1] >> 8);
        out[0] = static_cast<std::uint8_t>(w[2] >> 8);
        break;
      }
      default: out[0] = out[1] = out[2] = 0; break;
    }
  }
}

// 3-3-2 uniform palette for conversions into iePalette8.
void SetUniformPalette(TIEBitmap& dest) {
  for (int i = 0; i < 256; ++i) {
    // The index packs red in bits 5 to 7, green in bits 2 to 4 and blue in bits 0 and 1. Index 224
    // is red level 7 with the others at 0, so pure red. EncodeBgrRow builds its indices with the
    // same layout, and the two must change together.
    const int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
    dest.SetPaletteEntry(i, RgbTriple{static_cast<std::uint8_t>(b * 255 / 3), static_cast<std::uint8_t>(g * 255 / 7),
                                      static_cast<std::uint8_t>(r * 255 / 7)});
  }
}

void EncodeBgrRow(const std::uint8_t* bgr, int width, TIEPixelKind kind, std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const std::uint8_t b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
    switch (kind) {
      case iePalette8:
        // Adding 127 before the division picks the nearest level. For r = g = b = 128 the levels
        // are 1023 / 255 = 4, again 4, and 511 / 255 = 2, which pack to 128 + 16 + 2 = 146.
        row[x] =
            static_cast<std::uint8_t>(((r * 7 + 127) / 255) << 5 | ((g * 7 + 127) / 255) << 2 | (b * 3 + 127) / 255);
        break;
      case ieGray8: row[x] = static_cast<std::uint8_t>(Luminance(r, g, b)); break;
      case ieGray16: {
        // Multiplying by 257 repeats the byte in both halves, so 255 reaches the full 65535 and
        // the decoder's shift by 8 returns the same byte.
        const std::uint16_t w = static_cast<std::uint16_t>(Luminance(r, g, b) * 257);
        std::memcpy(row + 2 * x, &w, 2);
        break;
      }
      case ieRGB24: std::memcpy(row + 3 * x, bgr + 3 * x, 3); break;
      case ie32f: {
        const float f = static_cast<float>(Luminance(r, g, b)) / 255.0f;
        std::memcpy(row + 4 * x, &f, 4);
        break;
      }
      case ieCMYK: {
        std::uint8_t* p = row + 4 * x;
        p[0] = static_cast<std::uint8_t>(255 - r);
        p[1] = static_cast<std::uint8_t>(255 - g);
        p[2] = static_cast<std::uint8_t>(255 - b);
        // No ink is moved into the fourth channel. With it at 0 the decoder's factor is 255, and
        // the colour comes back exactly.
        p[3] = 0;
        break;
      }
      case ieRGB48: {
        const std::uint16_t w[3] = {static_cast<std::uint16_t>(r * 257), static_cast<std::uint16_t>(g * 257),
                                    static_cast<std::uint16_t>(b * 257)};
        std::memcpy(row + 6 * x, w, 6);
        break;
      }
      // Other kinds leave the row untouched. ieBW1 lands here too; ConvertToBW1 and FillRow write
      // that kind themselves.
      default: break;
    }
  }
}

// Mean-colour threshold: each row's channel sums divided by the width,
// those quotients summed and divided by the height, all in integers.
int MeanLuminanceThreshold(TIEBitmap& source, std::vector<std::uint8_t>& bgr) {
  const int width = source.Width(), height = source.Height();
  std::int64_t sumB = 0, sumG = 0, sumR = 0;
  for (int y = 0; y < height; ++y) {
    DecodeRowToBgr(source.Row(y), source.Kind(), width, source, bgr.data());
    std::int64_t rowB = 0, rowG = 0, rowR = 0;
    for (int x = 0; x < width; ++x) {
      rowB += bgr[3 * x];
      rowG += bgr[3 * x + 1];
      rowR += bgr[3 * x + 2];
    }
    // The truncation per row is part of the result. Two rows of width 2 with sums 3 and 5 give 1 +
    // 2 = 3, then 3 / 2 = 1, while a single division over the picture would give 8 / 4 = 2.
    sumB += rowB / width;
    sumG += rowG / width;
    sumR += rowR / width;
  }
  return Luminance(static_cast<int>(sumR / height), static_cast<int>(sumG / height), static_cast<int>(sumB / height));
}

void ConvertToBW1(TIEBitmap& source, TIEBitmap& dest) {
  const int width = source.Width(), height = source.Height();
  std::vector<std::uint8_t> bgr(static_cast<size_t>(width) * 3);
  if (source.Kind() == ieBW1) {
    // The two bitmaps may use different row alignments, so only the length both rows have is
    // copied.
    const auto bytes = static_cast<size_t>(std::min(source.RowLen(), dest.RowLen()));
    for (int y = 0; y < height; ++y) std::memcpy(dest.Row(y), source.Row(y), bytes);
    return;
  }
  const bool dither = source.BwMode() == 0;
  // The threshold needs a full pass over the source before the first output pixel, so rows are
  // decoded twice in this mode. The scratch row is shared by both passes.
  const int threshold = dither ? 0 : MeanLuminanceThreshold(source, bgr);
  for (int y = 0; y < height; ++y) {
    DecodeRowToBgr(source.Row(y), source.Kind(), width, source, bgr.data());
    std::uint8_t* out = dest.Row(y);
    // The loop below only sets bits for white pixels, so the row must start out black. This also
    // clears the padding.
    std::memset(out, 0, static_cast<size_t>(dest.RowLen()));
    for (int x = 0; x < width; ++x) {
      const int lum = Luminance(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]);
      // Dividing by 4 brings the luminance to the matrix range of 0 to 63: 128 becomes 32, and the
      // 32 cells holding 0 to 31 turn white, half of each 8x8 tile. Without dithering, a pixel
      // equal to the threshold is white, so a uniform picture turns white throughout.
      const bool white = dither ? kBayer8[x & 7][y & 7] < lum / 4 : lum >= threshold;
      if (white) out[x >> 3] |= kBitMask[x & 7];
    }
  }
}

}  // namespace

void ConvertPixels(TIEBitmap& source, TIEBitmap& dest) {
  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(dest, ieRowWrite);
  if (dest.Kind() == ieBW1) {
    ConvertToBW1(source, dest);
    return;
  }
  // The palette has to be the uniform one, because EncodeBgrRow computes indices from the colour
  // alone and never looks at the palette.
  if (dest.Kind() == iePalette8) SetUniformPalette(dest);
  const int width = source.Width();
  std::vector<std::uint8_t> bgr(static_cast<size_t>(width) * 3);
  for (int y = 0; y < source.Height(); ++y) {
    DecodeRowToBgr(source.Row(y), source.Kind(), width, source, bgr.data());
    EncodeBgrRow(bgr.data(), width, dest.Kind(), dest.Row(y));
  }
}

void FillRow(std::uint8_t* row, TIEPixelKind kind, int width, int rowLen, double value, RgbTriple colour) {
  switch (kind) {
    case ieBW1: std::memset(row, value != 0 ? 255 : 0, static_cast<size_t>(rowLen)); return;
    case iePalette8:
    case ieGray8:
      // The value is cut to an integer and then to its low byte, so 300 fills with 44.
      std::memset(row, static_cast<std::uint8_t>(static_cast<int>(value)), static_cast<size_t>(width));
      return;
    case ieGray16: {
      const auto w = static_cast<std::uint16_t>(static_cast<int>(value));
      for (int x = 0; x < width; ++x) std::memcpy(row + 2 * x, &w, 2);
      return;
    }
    case ie32f: {
      const auto f = static_cast<float>(value);
      for (int x = 0; x < width; ++x) std::memcpy(row + 4 * x, &f, 4);
      return;
    }
    case ieRGB24:
      if (colour.b == colour.g && colour.g == colour.r) {
        std::memset(row, colour.b, static_cast<size_t>(width) * 3);  // greys, black above all: one memset
        return;
      }
      // Copies the struct as raw bytes, which relies on RgbTriple being laid out blue, green, red
      // like a pixel in the row.
      for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, &colour, 3);
      return;
    default: {
      std::uint8_t bgr[3] = {colour.b, colour.g, colour.r};
      // Encodes one pixel at a time at its byte offset, 4 * x for ieCMYK and 6 * x for ieRGB48.
      for (int x = 0; x < width; ++x) EncodeBgrRow(bgr, 1, kind, row + x * BitsPerPixel(kind) / 8);
      return;
    }
  }
}

}  // namespace vorn
