/*
 * Resizes a bitmap by copying one source pixel to each destination pixel, without mixing values,
 * so palette indices stay meaningful. The source's pixel kind selects a row copier, a column map
 * is built once, and each destination row then looks up its source row by the same truncating
 * rule. The copiers write pixels in the source's size, so the destination must already have the
 * same layout. The palette entries follow after the rows.
 */
#include <cstring>
#include <vector>

#include "engine/resample_paths.h"

namespace vorn {
namespace {

constexpr std::uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// sourceIndex[i] = Trunc(double(source / dest) * i), the product extended.
std::vector<int> NearestMap(int sourceLength, int destLength) {
  // Shrinking 5 pixels to 3 gives a ratio of about 1.667 and the source indices 0, 1 and 3.
  const auto ratio = static_cast<double>(static_cast<long double>(sourceLength) / destLength);
  std::vector<int> map(static_cast<size_t>(destLength));
  for (int i = 0; i < destLength; ++i)
    map[static_cast<size_t>(i)] = static_cast<int>(ratio * static_cast<long double>(i));
  return map;
}

void CopyBits(const std::uint8_t* src, std::uint8_t* dst, const std::vector<int>& columns) {
  for (size_t x = 0; x < columns.size(); ++x) {
    const int sx = columns[x];
    if (src[sx >> 3] & kBitMask[sx & 7]) {
      dst[x >> 3] |= kBitMask[x & 7];
    } else {
      // Clear bits are written too, so the row needs no clearing beforehand, and the other bits of
      // the byte are kept.
      dst[x >> 3] &= static_cast<std::uint8_t>(~kBitMask[x & 7]);
    }
  }
}

template <int Bytes>
void CopyPixels(const std::uint8_t* src, std::uint8_t* dst, const std::vector<int>& columns) {
  for (size_t x = 0; x < columns.size(); ++x) std::memcpy(dst + Bytes * x, src + Bytes * columns[x], Bytes);
}

using RowCopier = void (*)(const std::uint8_t*, std::uint8_t*, const std::vector<int>&);

RowCopier CopierFor(TIEPixelKind kind) {
  switch (kind) {
    case ieBW1: return CopyBits;
    case iePalette8:
    case ieGray8: return CopyPixels<1>;
    case ieGray16: return CopyPixels<2>;
    case ieRGB24: return CopyPixels<3>;
    case ie32f:
    case ieCMYK: return CopyPixels<4>;
    case ieRGB48: return CopyPixels<6>;
    default: return nullptr;
  }
}

}  // namespace

void NearestCopy(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  const RowCopier copy = CopierFor(source.Kind());
  const int dw = dest.Width(), dh = dest.Height();
  // A kind without a copier leaves the destination untouched. The size test also has to come
  // before the divisions by dw and dh below.
  if (copy == nullptr || dw <= 0 || dh <= 0) return;
  const std::vector<int> columns = NearestMap(source.Width(), dw);
  const auto rowRatio = static_cast<double>(static_cast<long double>(source.Height()) / dh);
  const double step = ProgressStep(dh);
  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(dest, ieRowWrite);
  for (int y = 0; y < dh; ++y) {
    const int sy = static_cast<int>(rowRatio * static_cast<long double>(y));
    std::uint8_t* out = dest.Row(y);
    copy(source.Row(sy), out, columns);
    ReportProgress(progress, sender, ProgressValue(y, step));
  }
  for (int i = 0; i < dest.PaletteLength(); ++i) dest.SetPaletteEntry(i, source.GetPaletteEntry(i));
}

}  // namespace vorn
