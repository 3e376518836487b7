#include "resize/files/picture_crop.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorn {
namespace {

// Bits [left, left + width) of `from` into `to` from bit 0, most significant
// bit first as 1-bit rows store them.
void CopyBits(const std::uint8_t* from, int left, int width, std::uint8_t* to) {
  std::memset(to, 0, static_cast<std::size_t>((width + 7) / 8));
  for (int x = 0; x < width; ++x) {
    const int bit = left + x;
    if ((from[bit / 8] >> (7 - bit % 8)) & 1) to[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
}

// The crop of one buffer into `out`. Rows pass through a line of their own:
// a buffer in a temporary file keeps only its last row valid.
void CropInto(TIEBitmap& image, TIEBitmap& out, int left, int top, int width, int height) {
  out.Allocate(width, height, image.Kind());
  const int bits = image.BitCount();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(image.RowLen()));
  for (int y = 0; y < height; ++y) {
    std::memcpy(line.data(), image.Row(top + y), line.size());
    std::uint8_t* row = out.Row(y);
    if (bits == 1) {
      CopyBits(line.data(), left, width, row);
    } else {
      const std::size_t bytes = static_cast<std::size_t>(bits / 8);
      std::memcpy(row, line.data() + static_cast<std::size_t>(left) * bytes, static_cast<std::size_t>(width) * bytes);
    }
  }
  for (int i = 0; i < image.PaletteLength(); ++i) out.SetPaletteEntry(i, image.GetPaletteEntry(i));
}

}  // namespace

void CropCentre(TIEBitmap& image, int width, int height) {
  width = std::clamp(width, 1, image.Width());
  height = std::clamp(height, 1, image.Height());
  if (width == image.Width() && height == image.Height()) return;
  const int left = (image.Width() - width) / 2;
  const int top = (image.Height() - height) / 2;
  TIEBitmap cropped;
  CropInto(image, cropped, left, top, width, height);
  if (image.HasAlpha()) CropInto(image.Alpha(), cropped.Alpha(), left, top, width, height);
  cropped.TransferTo(image);
}

}  // namespace vorn
