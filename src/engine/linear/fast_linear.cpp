// Fast linear as it runs: column offsets and fractions prepared once,
// averages run through the kernel row loops as lists of weight 1, both
// passes row by row (the rows across held per thread) wherever a
// destination row reads few rows across, rows split over the engine's
// threads, and the blending loop compiled for each instruction set so it
// vectorises. Same bytes and progress values as the plain loops.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/bitmap/row_addresses.h"
#include "engine/bitmap/work_bitmap.h"
#include "engine/kernel/kernel_fused_passes.h"
#include "engine/linear/linear_blend.h"
#include "engine/linear/linear_setup.h"
#include "engine/resample_paths.h"
#include "engine/rows/kernel_colour_across.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/vector_level.h"
#include "engine/taps/kernel_axis.h"
#include "engine/threads/progress_sequence.h"
#include "engine/threads/row_bands.h"

namespace vorn {
namespace {

// Byte offsets and fractions of each destination column, when enlarging.
struct ColumnPlan {
  std::vector<int> left;   // first source pixel, in bytes
  std::vector<int> right;  // pixel interpolated toward, in bytes
  std::vector<int> fraction;
};

ColumnPlan PlanColumns(const LinearColumns& t, int sw, int channels) {
  ColumnPlan plan;
  const size_t dw = t.q.size();
  plan.left.resize(dw);
  plan.right.resize(dw);
  plan.fraction = t.p;
  for (size_t j = 0; j < dw; ++j) {
    plan.left[j] = channels * t.q[j];
    plan.right[j] = channels * std::min(t.q[j] + 1, sw - 1);
  }
  return plan;
}

// Columns [from, end) one channel at a time.
template <int kChannels>
void InterpolateAcross(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, size_t from) {
  for (size_t j = from; j < plan.left.size(); ++j) {
    const std::uint8_t* a = src + plan.left[j];
    const std::uint8_t* b = src + plan.right[j];
    for (int c = 0; c < kChannels; ++c) {
      out[kChannels * j + c] = static_cast<std::uint8_t>(Interpolate(a[c], b[c], plan.fraction[j]));
    }
  }
}

// An average is a kernel list of weight 1 per pixel: the kernel loops'
// truncated total / weight total is the average's integer quotient.
// range(i) gives destination index i's first and last source index.
template <class Range>
KernelAxis AveragingAxis(int count, int sourceLength, const Range& range) {
  ContributorLists lists;
  for (int i = 0; i < count; ++i) {
    lists.first.push_back(static_cast<int>(lists.pairs.size()));
    const auto [first, last] = range(i);
    for (int x = first; x <= last; ++x) lists.pairs.push_back({x, 1});
  }
  lists.first.push_back(static_cast<int>(lists.pairs.size()));
  return PrepareKernelAxis(lists, sourceLength);
}

// One source row across, interpolated (enlarging) or averaged. Averages
// of 3-byte pixels go through the kernel row loops with their tail
// handling, single bytes through the plain loop. Set up once per pass and
// shared by the threads.
template <int kChannels>
class RowAcross {
 public:
  RowAcross(const LinearColumns& columns, int sw, double dx)
      : interpolate_(dx > 1.0),
        sw_(sw),
        plan_(PlanColumns(columns, sw, kChannels)),
        blend_(kChannels == 3 && interpolate_ ? std::optional<LinearBlendAcross>(std::in_place, columns, sw)
                                              : std::nullopt),
        averaging_(interpolate_ ? KernelAxis{}
                                : AveragingAxis(static_cast<int>(columns.q.size()), sw,
                                                [&](int j) {
                                                  return std::pair{columns.q[size_t(j)], columns.r[size_t(j)]};
                                                })),
        colour_(averaging_, sw) {}

  size_t ScratchBytes() const { return kChannels == 3 && !interpolate_ ? colour_.ScratchBytes() : 0; }

  void Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out, const KernelRowKernels& kernels) const {
    if (blend_ && ActiveSimdLevel() >= SimdLevel::Avx2) {
      blend_->Run(src, out);
    } else if (interpolate_) {
      InterpolateAcross<kChannels>(src, out, plan_, 0);
    } else if constexpr (kChannels == 3) {
      colour_.Run(src, scratch, out, kernels);
    } else {
      kernels.horizontal1(src, out, averaging_);
    }
  }

  // Work of one row, in bytes, for sharing rows among threads.
  long long Cost(int dw) const {
    return interpolate_ ? static_cast<long long>(kChannels) * dw : static_cast<long long>(kChannels) * (sw_ + dw);
  }

 private:
  bool interpolate_;
  int sw_;
  ColumnPlan plan_;
  std::optional<LinearBlendAcross> blend_;  // interpolating 3-byte pixels
  KernelAxis averaging_;
  ColourAcross colour_;
};

// The rows of fast linear as the fused passes take them.
template <int kChannelCount>
struct FusedLinearRows {
  static constexpr int kChannels = kChannelCount;
  using Across = RowAcross<kChannelCount>;
  static constexpr bool kWritesDirectly = true;
  static void Spread(const std::uint8_t*, std::uint8_t*, int) {}
};

VORN_LOOP_BODY void BlendDownLoop(int done, const std::uint8_t* a, const std::uint8_t* b, int fraction,
                                  std::uint8_t* out, int bytes) {
  for (int i = done; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(a[i] + (((b[i] - a[i]) * fraction) >> kFractionBits));
}

VORN_LOOP_PER_LEVEL(BlendDownFrom,
                    (int done, const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out,
                     int bytes),
                    (done, a, b, fraction, out, bytes), BlendDownLoop)

void BlendDown(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes,
               RowWrite write) {
  const int done = ActiveSimdLevel() >= SimdLevel::Avx2 ? LinearBlendDown(a, b, fraction, out, bytes, write) : 0;
  BlendDownFrom(done, a, b, fraction, out, bytes);
}

// The way down when enlarging, for the fused passes: each destination row
// blends two rows across.
class BlendedDown {
 public:
  BlendedDown(double dy, int sourceHeight) : dy_(dy), sourceHeight_(sourceHeight) {}

  int Longest() const { return 2; }
  long long Cost(int bytes) const { return bytes; }

  template <typename RowOf>
  void Form(int y, const RowOf& rowOf, std::uint8_t* target, int bytes, const KernelRowKernels&, RowWrite write) const {
    const InterpolatedRow r = InterpolatedRowFor(y, dy_, sourceHeight_);
    BlendDown(rowOf(r.row), rowOf(r.next), r.fraction, target, bytes, write);
  }

 private:
  double dy_;
  int sourceHeight_;
};

// Rows [first, last] averaged byte by byte, as a kernel list of weight 1
// per row, into destination row `out`. `rows` and `ones` are the caller's,
// reused from row to row.
void AverageDown(const TIEWorkBitmap& work, AveragedRows range, std::vector<const std::uint8_t*>& rows,
                 std::vector<std::int16_t>& ones, std::uint8_t* out, int bytes, const KernelRowKernels& kernels) {
  const int count = range.last - range.first + 1;
  rows.resize(static_cast<size_t>(count));
  ones.resize(static_cast<size_t>(count), 1);
  for (int r = 0; r < count; ++r) rows[static_cast<size_t>(r)] = work.Row(range.first + r);
  kernels.vertical(rows.data(), ones.data(), count, count, ExactReciprocal(count, count), out, bytes,
                   RowWrite::kStreamed);
}

template <int kChannels>
void FastLinearRows(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  const std::optional<LinearRatios> ratios = LinearRatiosOrCopy(source, dest);
  if (!ratios) return;
  const double dx = ratios->dx, dy = ratios->dy;
  const double step = ProgressStep(static_cast<long double>(sh) + dh);
  const int bytes = kChannels * dw;
  const KernelRowKernels& kernels = KernelRowsFor(ActiveSimdLevel());
  const RowAcross<kChannels> across(BuildLinearColumns(sw, dw, dx), sw, dx);
  // Both passes row by row where each destination row reads few rows across.
  const FusedProgress fused{progress, sender, sh + dh, [&](int k) { return ProgressValue(k, step); }};
  if (dy > 1.0) {
    RunFusedPasses<FusedLinearRows<kChannels>>(source, dest, across, across.Cost(dw), BlendedDown(dy, sh), kernels,
                                               fused);
    return;
  }
  const KernelAxis down = AveragingAxis(dh, sh, [&](int j) {
    const AveragedRows rows = AveragedRowsFor(j, dy, sh, dh);
    return std::pair{rows.first, rows.last};
  });
  if (down.longest <= kLongestFusedList) {
    RunFusedPasses<FusedLinearRows<kChannels>>(source, dest, across, across.Cost(dw), KernelListsDown(down), kernels,
                                               fused);
    return;
  }
  // Averages of many rows: the whole intermediate image first, so that no
  // row is formed across twice.
  TIEWorkBitmap work(dw, sh, 8 * kChannels);
  {
    RowAccessScope readOnly(source, ieRowRead);
    RowAddresses rows(source);
    ProgressSequence sequence(progress, sender);
    RunRowBands(
        sh, rows.Shareable() ? ThreadsForRows(sh, across.Cost(dw)) : 1,
        [&](int first, int end) {
          std::vector<std::uint8_t> scratch(across.ScratchBytes());
          for (int g = first; g < end; ++g) across.Run(rows.Row(g), scratch.data(), work.Row(g), kernels);
        },
        [&](int finished) { sequence.ReportUpTo(finished, [&](int g) { return ProgressValue(g, step); }); });
  }
  RowAccessScope writeOnly(dest, ieRowWrite);
  RowAddresses rows(dest);
  const long long cost = static_cast<long long>(bytes) * (static_cast<long long>(sh) / dh + 1);
  ProgressSequence sequence(progress, sender);
  RunRowBands(
      dh, rows.Shareable() ? ThreadsForRows(dh, cost) : 1,
      [&](int first, int end) {
        std::vector<const std::uint8_t*> averaged;
        std::vector<std::int16_t> ones;
        for (int j = first; j < end; ++j) {
          AverageDown(work, AveragedRowsFor(j, dy, sh, dh), averaged, ones, rows.Row(j), bytes, kernels);
        }
      },
      [&](int finished) { sequence.ReportUpTo(finished, [&](int j) { return ProgressValue(sh + j, step); }); });
  rows.Flush();
}

}  // namespace

void FastLinear24(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  FastLinearRows<3>(source, dest, progress, sender);
}

void FastLinear8(TIEBitmap& source, TIEBitmap& dest) { FastLinearRows<1>(source, dest, nullptr, nullptr); }

}  // namespace vorn
