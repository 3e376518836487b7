/*
 * Resizes 8-bit-per-channel bitmaps in two passes: every source row is brought to the destination
 * width in a work bitmap, then rows of that bitmap are combined to the destination height. Each
 * axis decides separately, interpolating when its ratio is above 1 and averaging a run of source
 * pixels otherwise. The column table is built once and shared by all rows, while row positions are
 * worked out per destination row. The second pass may read several work rows at once, so the first
 * has to finish before it starts.
 */
#include "engine/bitmap/work_bitmap.h"
#include "engine/linear/linear_setup.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"

namespace vorn {
namespace {

template <int kChannels>
void InterpolateRow(const std::uint8_t* src, std::uint8_t* out, const LinearColumns& t, int sw) {
  for (size_t j = 0; j < t.q.size(); ++j) {
    const int x0 = t.q[j];
    // At the last source column the right neighbour is the column itself, so the difference is 0
    // and the edge value stands whatever the fraction.
    const int x1 = std::min(x0 + 1, sw - 1);
    for (int c = 0; c < kChannels; ++c) {
      out[kChannels * j + c] =
          static_cast<std::uint8_t>(Interpolate(src[kChannels * x0 + c], src[kChannels * x1 + c], t.p[j]));
    }
  }
}

template <int kChannels>
void AverageRow(const std::uint8_t* src, std::uint8_t* out, const LinearColumns& t) {
  for (size_t j = 0; j < t.q.size(); ++j) {
    for (int c = 0; c < kChannels; ++c) {
      int sum = 0;
      // Both ends are inclusive and BuildLinearColumns keeps r at or above q, so the divisor below
      // is at least 1. Ranges can share an end: shrinking 4 pixels to 2 gives 0..2 and 2..2.
      for (int x = t.q[j]; x <= t.r[j]; ++x) sum += src[kChannels * x + c];
      out[kChannels * j + c] = static_cast<std::uint8_t>(sum / (t.r[j] - t.q[j] + 1));
    }
  }
}

void BlendRows(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(Interpolate(a[i], b[i], fraction));
}

void AverageRows(const TIEWorkBitmap& work, AveragedRows rows, std::uint8_t* out, int bytes) {
  const int count = rows.last - rows.first + 1;
  for (int i = 0; i < bytes; ++i) {
    int sum = 0;
    for (int r = rows.first; r <= rows.last; ++r) sum += work.Row(r)[i];
    out[i] = static_cast<std::uint8_t>(sum / count);
  }
}

template <int kChannels>
void FastLinearPlain(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  const std::optional<LinearRatios> ratios = LinearRatiosOrCopy(source, dest);
  if (!ratios) return;
  const double dx = ratios->dx, dy = ratios->dy;
  const LinearColumns columns = BuildLinearColumns(sw, dw, dx);
  const double step = ProgressStep(static_cast<long double>(sh) + dh);
  // Already dw wide but still sh high, as only the width has changed after the first pass.
  TIEWorkBitmap work(dw, sh, 8 * kChannels);
  {
    RowAccessScope readOnly(source, ieRowRead);
    for (int g = 0; g < sh; ++g) {
      if (dx > 1.0) {
        InterpolateRow<kChannels>(source.Row(g), work.Row(g), columns, sw);
      } else {
        AverageRow<kChannels>(source.Row(g), work.Row(g), columns);
      }
      ReportProgress(progress, sender, ProgressValue(g, step));
    }
  }
  RowAccessScope writeOnly(dest, ieRowWrite);
  const int bytes = kChannels * dw;
  for (int j = 0; j < dh; ++j) {
    std::uint8_t* out = dest.Row(j);
    if (dy > 1.0) {
      const InterpolatedRow rows = InterpolatedRowFor(j, dy, sh);
      BlendRows(work.Row(rows.row), work.Row(rows.next), rows.fraction, out, bytes);
    } else {
      AverageRows(work, AveragedRowsFor(j, dy, sh, dh), out, bytes);
    }
    // Counts on from the sh steps of the first pass, so the progress runs once over sh + dh.
    ReportProgress(progress, sender, ProgressValue(sh + j, step));
  }
  dest.FlushRows();
}

}  // namespace

void FastLinearPlain24(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  FastLinearPlain<3>(source, dest, progress, sender);
}

void FastLinearPlain8(TIEBitmap& source, TIEBitmap& dest) { FastLinearPlain<1>(source, dest, nullptr, nullptr); }

}  // namespace vorn
