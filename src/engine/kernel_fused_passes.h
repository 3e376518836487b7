// Both passes of a separable resampler whose vertical pass is a kernel
// list per destination row, run row by row: the kernel resampler and fast
// linear's averages. Shared by both so that each keeps its own rows across
// and its own progress values.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ie_bitmap.h"
#include "engine/kernel_axis.h"
#include "engine/kernel_intermediate_rows.h"
#include "engine/kernel_rows.h"
#include "engine/per_thread.h"
#include "engine/progress_sequence.h"
#include "engine/row_access.h"
#include "engine/row_bands.h"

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

// Both passes at once: each destination row forms the intermediate rows of
// its list that its thread does not hold yet (source rows through
// `acrossRows`), then combines them down with the weights of `down`. No
// intermediate image. `acrossCost` is the work of one row across, in
// bytes. Rows gives kChannels, kWritesDirectly and Spread as the kernel
// variants do.
template <class Rows>
void RunFusedPasses(TIEBitmap& sourceImage, TIEBitmap& destImage, const typename Rows::Across& acrossRows,
                    long long acrossCost, const KernelAxis& down, const KernelRowKernels& kernels,
                    const FusedProgress& progress) {
  const int sh = sourceImage.Height(), dw = destImage.Width(), dh = destImage.Height();
  const int bytes = dw * Rows::kChannels;
  RowAccessScope readOnly(sourceImage, ieRowRead);
  RowAccessScope writeOnly(destImage, ieRowWrite);
  RowAccess source(sourceImage), dest(destImage);
  const long long rowCost = static_cast<long long>(bytes) * down.taps + acrossCost * (sh / dh + 1);
  const int threads = source.Shareable() && dest.Shareable() ? ThreadsForRows(dh, rowCost) : 1;
  struct Scratch {
    IntermediateRows held;
    std::vector<std::uint8_t> across;
    std::vector<const std::uint8_t*> rows;
    std::vector<std::int16_t> weights;
    std::vector<std::uint8_t> grey;
  };
  PerThread<Scratch> scratch([&] {
    return std::make_unique<Scratch>(Scratch{IntermediateRows(down.longest + 1, static_cast<size_t>(bytes)),
                                             std::vector<std::uint8_t>(acrossRows.ScratchBytes()),
                                             {},
                                             {},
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
        for (int y = first; y < end; ++y) {
          const size_t base = static_cast<size_t>(y) * static_cast<size_t>(down.taps);
          // Rows of weight 0 (gaps of a run) add nothing: they are not formed.
          s.held.NextList();
          s.rows.clear();
          s.weights.clear();
          for (size_t t = base; t < base + static_cast<size_t>(down.length[static_cast<size_t>(y)]); ++t) {
            if (down.weight[t] == 0) continue;
            s.rows.push_back(s.held.Get(down.index[t], form));
            s.weights.push_back(down.weight[t]);
          }
          std::uint8_t* out = dest.Row(y);
          std::uint8_t* target = Rows::kWritesDirectly ? out : s.grey.data();
          if (s.rows.size() == 1) {
            std::memcpy(target, s.rows[0], static_cast<size_t>(bytes));  // w x v / w is v
          } else {
            kernels.vertical(s.rows.data(), s.weights.data(), static_cast<int>(s.rows.size()),
                             down.weightTotal[static_cast<size_t>(y)], down.reciprocal[static_cast<size_t>(y)], target,
                             bytes);
          }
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
