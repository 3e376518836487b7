/*
 * Resizes a bitmap with plain loops in two passes: each source row is resized across into a work
 * image of destination width and source height, then that image is resized down into the
 * destination. Both passes form their pixels through Accumulate, which already yields bytes, so
 * the second pass works on rounded values and the order of the passes affects the result. Progress
 * is one sequence over both: a step per source row, then a step per destination column.
 */
#include <array>

#include "engine/bitmap/work_bitmap.h"
#include "engine/kernel/kernel_pixel_formats.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"
#include "engine/taps/contributors.h"
#include "engine/taps/kernel_arithmetic.h"

namespace vorn {
namespace {

// Accumulates one list over samples read by `sample(index, channel)`.
template <int kChannels, typename Sample>
std::array<std::uint8_t, kChannels> Accumulate(std::span<const Contributor> list, int length, Sample sample) {
  std::array<int, kChannels> totals{};
  int weightTotal = 0;
  for (const Contributor& pair : list) {
    const int index = ClampIndex(pair.index, length);
    // The weight counts in full even where the index was clamped, so totals and weightTotal stay
    // in proportion at the edges.
    weightTotal += pair.weight;
    for (int c = 0; c < kChannels; ++c) totals[c] += pair.weight * sample(index, c);
  }
  std::array<std::uint8_t, kChannels> result;
  // Weights 3 and 1 over samples 100 and 200 give a total of 500 and a weightTotal of 4, which is
  // 125.
  for (int c = 0; c < kChannels; ++c) result[c] = ResolveChannel(totals[c], weightTotal);
  return result;
}

template <class Pixels>
void HorizontalPass(TIEBitmap& source, TIEWorkBitmap& work, const ContributorLists& lists,
                    const TIEProgressEvent& progress, void* sender, double step) {
  constexpr int kChannels = Pixels::kChannels;
  const int sw = source.Width();
  RowAccessScope readOnly(source, ieRowRead);
  for (int k = 0; k < source.Height(); ++k) {
    const std::uint8_t* src = source.Row(k);
    std::uint8_t* out = work.Row(k);
    for (int i = 0; i < lists.Count(); ++i) {
      const auto values =
          Accumulate<kChannels>(lists.List(i), sw, [&](int x, int c) { return Pixels::Sample(src, x, c); });
      for (int c = 0; c < kChannels; ++c) out[kChannels * i + c] = values[c];
    }
    // With 4 source rows and 6 destination columns, this pass reports steps 1 to 4 and the
    // vertical pass 5 to 10.
    ReportProgress(progress, sender, ProgressValue(k + 1, step));
  }
}

// Column by column, as the resampler was first written; the destination row
// is fetched again for every pixel.
template <class Pixels>
void VerticalPass(const TIEWorkBitmap& work, TIEBitmap& dest, const ContributorLists& lists,
                  const TIEProgressEvent& progress, void* sender, double step) {
  constexpr int kChannels = Pixels::kChannels;
  const int sh = work.Height();
  for (int x = 0; x < dest.Width(); ++x) {
    for (int y = 0; y < dest.Height(); ++y) {
      // Reads the work bytes directly, not through Pixels::Sample: one-bit sources became grey
      // bytes in the first pass and must not be unpacked as bits again.
      const auto values = Accumulate<kChannels>(lists.List(y), sh,
                                                [&](int row, int c) { return int(work.Row(row)[kChannels * x + c]); });
      Pixels::Write(dest.Row(y), x, values.data());
    }
    ReportProgress(progress, sender, ProgressValue(sh + x + 1, step));
  }
  // Every column touches every row, so no row is complete until the last column is done.
  dest.FlushRows();
}

template <class Pixels>
void KernelResamplePlain(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                         void* sender) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == 1 && sh == 1) {
    FillWithOnlyPixel<Pixels>(source, dest);
    return;
  }
  const KernelFilter& kernel = KernelFilterFor(filter);
  const double step = ProgressStep(static_cast<long double>(sh) + dw);
  // One byte per channel, whatever the source depth. The whole image must be formed before the
  // vertical pass, whose lists can reach several rows.
  TIEWorkBitmap work(dw, sh, 8 * Pixels::kChannels);
  HorizontalPass<Pixels>(source, work, BuildContributors(sw, dw, kernel), progress, sender, step);
  VerticalPass<Pixels>(work, dest, BuildContributors(sh, dh, kernel), progress, sender, step);
}

}  // namespace

void KernelResamplePlain24(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                           void* sender) {
  KernelResamplePlain<ColourPixels>(source, dest, filter, progress, sender);
}

// The destination takes three bytes per pixel here, although the work image holds one.
void KernelResamplePlainBW1(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter) {
  KernelResamplePlain<OneBitPixels>(source, dest, filter, nullptr, nullptr);
}

void KernelResamplePlain8(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter) {
  KernelResamplePlain<BytePixels>(source, dest, filter, nullptr, nullptr);
}

}  // namespace vorn
