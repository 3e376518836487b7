// Both passes of a separable resampler whose vertical pass reads a few rows
// across per destination row, run row by row: the kernel resampler's lists,
// and fast linear's averages and blends. Shared by both so that each keeps
// its own rows across, its own way down and its own progress values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/kernel/kernel_intermediate_rows.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/row_copy.h"
#include "engine/taps/kernel_axis.h"
#include "engine/threads/per_thread.h"
#include "engine/threads/progress_sequence.h"
#include "engine/threads/row_bands.h"

namespace vorn {

// Lists this long or shorter run both passes row by row with the
// intermediate rows held per thread; longer ones (strong shrinking) form
// the whole intermediate image first, so that no row is formed twice.
constexpr int kLongestFusedList = 64;
// A piece whose thread did not work the rows just above starts by forming
// again the rows its first list shares with them (where a thread's run
// starts, or where it helps with another's): few, long bands keep that rare.
constexpr int kFusedBandsPerThread = 4;

// The progress of a fused run: both passes' values as one sequence of
// `units` values, value(0) first, paced by the destination rows done.
struct FusedProgress {
  const TIEProgressEvent& event;
  void* sender;
  int units;
  std::function<int(int unit)> value;
};

// The way down of the kernel lists: each destination row is its list's
// rows across, weighed and divided through the kernel row loops. Lists of
// weight 0 rows (gaps of a run) leave those rows out: they are not formed.
class KernelListsDown {
 public:
  explicit KernelListsDown(const KernelAxis& axis) : axis_(axis) {}

  // Rows across a destination row reads at once, at the most.
  int Longest() const { return axis_.longest; }
  // Work of one destination row down, in bytes.
  long long Cost(int bytes) const { return static_cast<long long>(bytes) * axis_.taps; }

  // Destination row y into `target` (bytes long) from the rows across
  // that rowOf(source row) forms or holds.
  template <typename RowOf>
  void Form(int y, const RowOf& rowOf, std::uint8_t* target, int bytes, const KernelRowKernels& kernels,
            RowWrite write) const {
    const std::uint8_t* rows[kLongestFusedList];
    std::int16_t weights[kLongestFusedList];
    int count = 0;
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(axis_.taps);
    for (size_t t = base; t < base + static_cast<size_t>(axis_.length[static_cast<size_t>(y)]); ++t) {
      if (axis_.weight[t] == 0) continue;
      rows[count] = rowOf(axis_.index[t]);
      weights[count++] = axis_.weight[t];
    }
    if (count == 1) {
      CopyRow(target, rows[0], bytes, write);  // w x v / w is v
      return;
    }
    kernels.vertical(rows, weights, count, axis_.weightTotal[static_cast<size_t>(y)],
                     axis_.reciprocal[static_cast<size_t>(y)], target, bytes, write);
  }

 private:
  const KernelAxis& axis_;
};

// How a variant's rows down are written: streamed where they are
// destination rows, cached where they are grey rows spread afterwards.
template <class Rows>
constexpr RowWrite kTargetWrite = Rows::kWritesDirectly ? RowWrite::kStreamed : RowWrite::kCached;

// Both passes at once: each destination row forms the rows across it reads
// that its thread does not hold yet (source rows through `acrossRows`),
// then `down` makes it of them (see KernelListsDown for what Down gives).
// No intermediate image. `acrossCost` is the work of one row across, in
// bytes. Rows gives kChannels, kWritesDirectly and Spread as the kernel
// variants do.
template <class Rows, class Down>
void RunFusedPasses(TIEBitmap& sourceImage, TIEBitmap& destImage, const typename Rows::Across& acrossRows,
                    long long acrossCost, const Down& down, const KernelRowKernels& kernels,
                    const FusedProgress& progress) {
  const int sh = sourceImage.Height(), dw = destImage.Width(), dh = destImage.Height();
  const int bytes = dw * Rows::kChannels;
  RowAccessScope readOnly(sourceImage, ieRowRead);
  RowAccessScope writeOnly(destImage, ieRowWrite);
  RowAddresses source(sourceImage), dest(destImage);
  const long long rowCost = down.Cost(bytes) + acrossCost * (sh / dh + 1);
  const int threads = source.Shareable() && dest.Shareable() ? ThreadsForRows(dh, rowCost) : 1;
  struct Scratch {
    IntermediateRows held;
    std::vector<std::uint8_t> across;
    std::vector<std::uint8_t> grey;
  };
  PerThread<Scratch> scratch([&] {
    return std::make_unique<Scratch>(Scratch{IntermediateRows(down.Longest() + 1, static_cast<size_t>(bytes)),
                                             std::vector<std::uint8_t>(acrossRows.ScratchBytes()),
                                             std::vector<std::uint8_t>(Rows::kWritesDirectly ? 0 : size_t(dw))});
  });
  ProgressSequence sequence(progress.event, progress.sender);
  RunRowBands(
      dh, threads,
      [&](int first, int end) {
        Scratch& s = scratch.Mine();
        const auto form = [&](int row, std::uint8_t* out) {
          acrossRows.Run(source.Row(row), s.across.data(), out, kernels);
        };
        const auto rowOf = [&](int row) -> const std::uint8_t* { return s.held.Get(row, form); };
        for (int y = first; y < end; ++y) {
          s.held.NextList();
          std::uint8_t* out = dest.Row(y);
          std::uint8_t* target = Rows::kWritesDirectly ? out : s.grey.data();
          down.Form(y, rowOf, target, bytes, kernels, kTargetWrite<Rows>);
          if (!Rows::kWritesDirectly) Rows::Spread(s.grey.data(), out, dw);
        }
      },
      [&](int finished) {
        const int units = static_cast<int>(static_cast<long long>(finished) * progress.units / dh);
        sequence.ReportUpTo(units, progress.value);
      },
      kFusedBandsPerThread);
  dest.Flush();
}

}  // namespace vorn
