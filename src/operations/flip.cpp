/*
 * Mirrors an image in place by way of row-sized buffers, then applies the same flip to its alpha
 * channel if it has one. FlipPixels turns away empty images and picks the direction; both
 * directions flush the rows once the last one is written.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "operations/geometry_ops.h"
#include "operations/pixel_access.h"

namespace vorn {
namespace {

// `in` and `out` must be different buffers: in place, the second half would read pixels already
// replaced.
void MirrorBits(const std::uint8_t* in, std::uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) BitSamples::Copy(in, width - 1 - x, out, x);
}

void MirrorPixels(const std::uint8_t* in, std::uint8_t* out, int width, std::size_t bytesPerPixel) {
  for (int x = 0; x < width; ++x) {
    std::memcpy(out + static_cast<std::size_t>(x) * bytesPerPixel,
                in + static_cast<std::size_t>(width - 1 - x) * bytesPerPixel, bytesPerPixel);
  }
}

void FlipHorizontal(TIEBitmap& image) {
  const int width = image.Width();
  const auto rowLen = static_cast<std::size_t>(image.RowLen());
  std::vector<std::uint8_t> mirrored(rowLen, 0);
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* row = image.Row(y);
    if (image.BitCount() == 1) {
      MirrorBits(row, mirrored.data(), width);
    } else {
      MirrorPixels(row, mirrored.data(), width, static_cast<std::size_t>(image.BitCount() / 8));
    }
    // Copies the whole stored row, so bytes after the last pixel become the zeros the buffer
    // started with.
    std::memcpy(row, mirrored.data(), rowLen);
  }
  image.FlushRows();
}

// Copies go through row buffers: only one row of a temporary-file image is
// valid at a time.
void FlipVertical(TIEBitmap& image) {
  const auto rowLen = static_cast<std::size_t>(image.RowLen());
  std::vector<std::uint8_t> top(rowLen), bottom(rowLen);
  // The two indices meet in the middle: height 5 swaps rows 0 and 4, then 1 and 3, and leaves row
  // 2 alone.
  for (int y = 0, other = image.Height() - 1; y < other; ++y, --other) {
    std::memcpy(top.data(), image.Row(y), rowLen);
    std::memcpy(bottom.data(), image.Row(other), rowLen);
    // Both rows are saved by now, and Row is asked again since the earlier pointers may no longer
    // be valid.
    std::memcpy(image.Row(y), bottom.data(), rowLen);
    std::memcpy(image.Row(other), top.data(), rowLen);
  }
  image.FlushRows();
}

void FlipPixels(TIEBitmap& image, TFlipDirection direction) {
  if (image.Width() <= 0 || image.Height() <= 0 || image.BitCount() == 0) return;
  if (direction == fdHorizontal) {
    FlipHorizontal(image);
  } else {
    // Every value other than fdHorizontal ends up here.
    FlipVertical(image);
  }
}

}  // namespace

void Flip(TIEBitmap& image, TFlipDirection direction) {
  FlipPixels(image, direction);
  if (image.HasAlpha()) FlipPixels(image.Alpha(), direction);
}

}  // namespace vorn
