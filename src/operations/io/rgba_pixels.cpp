/*
 * Converts between the packed RGB or RGBA rows of outside libraries and the bitmap's blue, green,
 * red rows with their separate alpha plane. The two functions are mirror images: one fills the
 * read context's bitmap, the other builds a new byte buffer from a bitmap.
 */
#include "operations/io/rgba_pixels.h"

#include "operations/io/io_convert.h"

namespace vorn {

void StoreRgbaPixels(IOReadContext& ctx, const std::uint8_t* pixels, std::size_t stride, int channels, bool keepAlpha) {
  // The loop bounds come from the bitmap, so `pixels` must hold at least that many rows and
  // columns.
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  // Three-channel input has no fourth byte to read, whatever `keepAlpha` says.
  const bool alpha = keepAlpha && channels == 4;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * stride;
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = in[channels * x + 2];
      row[3 * x + 1] = in[channels * x + 1];
      row[3 * x + 2] = in[channels * x];
    }
    if (alpha) {
      std::uint8_t* alphaRow = bitmap.Alpha().Row(y);
      for (int x = 0; x < width; ++x) alphaRow[x] = in[4 * x + 3];
    }
    ctx.ReportRows(y + 1, height);
  }
}

PackedPixels PackRgbaPixels(TIEBitmap& bitmap) {
  PackedPixels packed;
  packed.width = bitmap.Width();
  packed.height = bitmap.Height();
  packed.channels = bitmap.HasAlpha() ? 4 : 3;
  // Stride() depends on width and channels, so both are set before this.
  packed.bytes.resize(packed.Stride() * static_cast<std::size_t>(packed.height));
  TIEBitmap scratch;
  TIEBitmap& rgb = WithKind(bitmap, scratch, ieRGB24);
  for (int y = 0; y < packed.height; ++y) {
    std::uint8_t* out = packed.bytes.data() + static_cast<std::size_t>(y) * packed.Stride();
    const std::uint8_t* row = rgb.Row(y);
    for (int x = 0; x < packed.width; ++x) {
      out[packed.channels * x] = row[3 * x + 2];
      out[packed.channels * x + 1] = row[3 * x + 1];
      out[packed.channels * x + 2] = row[3 * x];
    }
    if (packed.channels == 4) {
      // Alpha comes from the original bitmap; `rgb` serves only for colour.
      const std::uint8_t* alpha = bitmap.Alpha().Row(y);
      for (int x = 0; x < packed.width; ++x) out[4 * x + 3] = alpha[x];
    }
  }
  return packed;
}

}  // namespace vorn
