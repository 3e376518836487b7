#include "engine/kernel/kernel_region.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/rows/kernel_colour_across.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/row_copy.h"
#include "engine/rows/vector_level.h"
#include "engine/taps/contributors.h"
#include "engine/taps/kernel_axis.h"

namespace vorn {
namespace {

constexpr int kChannels = 3;

// The source rows that the real taps of `down` read, first and last.
struct RowSpan {
  int first = INT_MAX;
  int last = -1;
};

RowSpan RowsRead(const KernelAxis& down) {
  RowSpan span;
  for (int y = 0; y < down.count; ++y) {
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(down.taps);
    for (int t = 0; t < down.length[static_cast<size_t>(y)]; ++t) {
      const int row = down.index[base + static_cast<size_t>(t)];
      span.first = std::min(span.first, row);
      span.last = std::max(span.last, row);
    }
  }
  return span;
}

// A 1 x 1 source has no lists to speak of: the whole resample writes its
// one pixel everywhere, and so does every window of it.
void FillWithPixel(const std::uint8_t* pixel, TIEBitmap& dest) {
  for (int y = 0; y < dest.Height(); ++y) {
    std::uint8_t* out = dest.Row(y);
    for (int x = 0; x < dest.Width(); ++x) std::memcpy(out + kChannels * x, pixel, kChannels);
  }
}

}  // namespace

void KernelRegion24(RowAddresses& source, int sw, int sh, int dw, int dh, const KernelFilter& filter,
                    const PixelRegion& region, TIEBitmap& dest) {
  if (sw == 1 && sh == 1) {
    FillWithPixel(source.Row(0), dest);
    return;
  }
  const KernelAxis across = PrepareKernelAxis(BuildContributors(sw, dw, filter, region.left, region.right), sw);
  const KernelAxis down = PrepareKernelAxis(BuildContributors(sh, dh, filter, region.top, region.bottom), sh);
  const KernelRowKernels& kernels = KernelRowsFor(ActiveSimdLevel());
  const int bytes = region.Width() * kChannels;

  // Every list of a window's row reads only rows inside the span; lists
  // whose weights all rounded to 0 read none.
  const RowSpan span = RowsRead(down);
  const int formed = span.last >= span.first ? span.last - span.first + 1 : 0;
  std::vector<std::uint8_t> rowsAcross(static_cast<size_t>(formed) * static_cast<size_t>(bytes));
  const ColourAcross acrossRows(across, sw);
  std::vector<std::uint8_t> scratch(acrossRows.ScratchBytes());
  for (int k = 0; k < formed; ++k) {
    acrossRows.Run(source.Row(span.first + k), scratch.data(),
                   rowsAcross.data() + static_cast<size_t>(k) * static_cast<size_t>(bytes), kernels);
  }

  std::vector<const std::uint8_t*> rows(static_cast<size_t>(std::max(down.taps, 1)));
  for (int y = 0; y < down.count; ++y) {
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(down.taps);
    const int taps = down.length[static_cast<size_t>(y)];
    for (int t = 0; t < taps; ++t) {
      const int k = down.index[base + static_cast<size_t>(t)] - span.first;
      rows[static_cast<size_t>(t)] = rowsAcross.data() + static_cast<size_t>(k) * static_cast<size_t>(bytes);
    }
    std::uint8_t* out = dest.Row(y);
    if (taps == 1) {
      CopyRow(out, rows[0], bytes, RowWrite::kCached);  // w x v / w is v
    } else {
      kernels.vertical(rows.data(), down.weight.data() + base, taps, down.weightTotal[static_cast<size_t>(y)],
                       down.reciprocal[static_cast<size_t>(y)], out, bytes, RowWrite::kCached);
    }
  }
}

}  // namespace vorn
