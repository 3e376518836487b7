/*
 * Resamples one-bit rows into three-byte grey pixels, along one of two paths chosen by the size
 * ratios. If either ratio is at least 1, the image is interpolated across into a one-byte
 * intermediate, then down from that into the destination. If both are below 1, set bits are
 * counted in a box of source pixels and the share becomes the grey level. Both paths write rows
 * under a RowAccessScope and finish with FlushRows.
 */
#include <algorithm>
#include <vector>

#include "engine/bitmap/work_bitmap.h"
#include "engine/linear/linear_setup.h"
#include "engine/resample_paths.h"

namespace vorn {
namespace {

// The highest bit of a byte is the leftmost pixel: x = 10 tests byte 1 with mask 0x20.
bool BitSet(const std::uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }
int Grey(const std::uint8_t* row, int x) { return BitSet(row, x) ? 255 : 0; }

void WriteGrey(std::uint8_t* row, int x, int grey) {
  row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<std::uint8_t>(grey);
}

// Interpolates across, then down (even when the height shrinks: this path
// samples rather than averages in a shrinking direction).
void InterpolateBW1(TIEBitmap& source, TIEBitmap& dest, double dx, double dy) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  const LinearColumns columns = BuildLinearColumns(sw, dw, dx);
  // The intermediate already has the destination's width but still the source's height, so the
  // second pass needs no source rows and read access can end with the block.
  TIEMask work(dw, sh);
  {
    RowAccessScope readOnly(source, ieRowRead);
    for (int g = 0; g < sh; ++g) {
      const std::uint8_t* src = source.Row(g);
      std::uint8_t* out = work.Row(g);
      for (int j = 0; j < dw; ++j) {
        const int x0 = columns.q[size_t(j)];
        // The right neighbour is held at the last column, so in a source 8 wide x0 = 7 pairs
        // column 7 with itself and reads nothing past the row.
        const int g0 = Grey(src, x0), g1 = Grey(src, std::min(x0 + 1, sw - 1));
        out[j] = static_cast<std::uint8_t>(Interpolate(g0, g1, columns.p[size_t(j)]));
      }
    }
  }
  RowAccessScope writeOnly(dest, ieRowWrite);
  for (int j = 0; j < dh; ++j) {
    const InterpolatedRow rows = InterpolatedRowFor(j, dy, sh);
    const std::uint8_t* a = work.Row(rows.row);
    const std::uint8_t* b = work.Row(rows.next);
    std::uint8_t* out = dest.Row(j);
    for (int x = 0; x < dw; ++x) WriteGrey(out, x, Interpolate(a[x], b[x], rows.fraction));
  }
  dest.FlushRows();
}

// Both ends are inclusive, so a window spans last - first + 1 source indices.
struct BoxWindow {
  int first;
  int last;
};

// Destination index i covers source indices Trunc(i r - r / 2) ..
// Trunc(i r + half), clamped to the image.
std::vector<BoxWindow> BoxWindows(int sourceLength, int destLength, double ratio, long double half) {
  // From 10 to 4 with half 1.25, index 0 gives -1 to 1, clamped to 0 to 1, and index 1 gives 1 to
  // 3. Neighbouring windows can therefore share a pixel. With half not negative, last never falls
  // below first, so no window is empty.
  std::vector<BoxWindow> windows(static_cast<size_t>(destLength));
  const long double r = ratio;
  for (int i = 0; i < destLength; ++i) {
    const auto first = static_cast<long long>(i * r - r / 2);
    const auto last = static_cast<long long>(i * r + half);
    windows[size_t(i)] = {static_cast<int>(std::clamp<long long>(first, 0, sourceLength - 1)),
                          static_cast<int>(std::clamp<long long>(last, 0, sourceLength - 1))};
  }
  return windows;
}

}  // namespace

void LinearBW1(TIEBitmap& source, TIEBitmap& dest) {
  const std::optional<LinearRatios> ratios = LinearRatiosOrCopy(source, dest);
  if (!ratios) return;
  // Shrinking in one direction alone is not enough for the box path: ratios of 0.5 and 1.0 still
  // interpolate.
  if (ratios->dx >= 1.0 || ratios->dy >= 1.0) {
    InterpolateBW1(source, dest, ratios->dx, ratios->dy);
  } else {
    BoxShrinkBW1(source, dest);
  }
}

void BoxShrinkBW1(TIEBitmap& source, TIEBitmap& dest) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  // Leaving here keeps the divisions below from a zero size and the clamp in BoxWindows from an
  // upper bound of -1.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const auto rx = static_cast<double>(static_cast<long double>(sw) / dw);
  const auto ry = static_cast<double>(static_cast<long double>(sh) / dh);
  // At 14 to 5 the ratio is 2.8: column 1 ends at 4.2, cut to 4, while row 1, with a half of 1,
  // ends at 3.8, cut to 3.
  const std::vector<BoxWindow> columns = BoxWindows(sw, dw, rx, static_cast<long double>(rx) / 2);
  // The rows' lower half-window uses the whole-pixel part of the ratio only.
  const std::vector<BoxWindow> rows = BoxWindows(sh, dh, ry, static_cast<long double>(static_cast<int>(ry)) / 2);
  std::vector<std::int64_t> setBits(static_cast<size_t>(dw));
  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(dest, ieRowWrite);
  for (int i = 0; i < dh; ++i) {
    // The counts add up over all source rows of one destination row, so they must restart at zero
    // for the next.
    std::fill(setBits.begin(), setBits.end(), 0);
    const BoxWindow rowWindow = rows[size_t(i)];
    for (int r = rowWindow.first; r <= rowWindow.last; ++r) {
      const std::uint8_t* src = source.Row(r);
      for (int x = 0; x < dw; ++x) {
        for (int c = columns[size_t(x)].first; c <= columns[size_t(x)].last; ++c) setBits[size_t(x)] += BitSet(src, c);
      }
    }
    std::uint8_t* out = dest.Row(i);
    const std::int64_t height = rowWindow.last - rowWindow.first + 1;
    for (int x = 0; x < dw; ++x) {
      const std::int64_t pixels = height * (columns[size_t(x)].last - columns[size_t(x)].first + 1);
      // Multiplying before the division keeps the precision, and the remainder is dropped: 4 set
      // bits in a 3 by 3 box give 1020 / 9, stored as 113. The count cannot exceed pixels, so the
      // result stays within 0 to 255.
      WriteGrey(out, x, static_cast<int>(255 * setBits[size_t(x)] / pixels));
    }
  }
  dest.FlushRows();
}

}  // namespace vorn
