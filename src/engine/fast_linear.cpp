// Fast linear as it runs: column offsets and fractions prepared once,
// averages run through the kernel row loops as lists of weight 1, each
// pass's rows split over the engine's threads, and the blending loop
// compiled for each instruction set so it vectorises. Same bytes and
// progress values as the plain loops.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/kernel_axis.h"
#include "engine/kernel_colour_across.h"
#include "engine/kernel_rows.h"
#include "engine/kernel_rows_x86.h"
#include "engine/linear_setup.h"
#include "engine/progress_sequence.h"
#include "engine/resample_paths.h"
#include "engine/row_access.h"
#include "engine/row_bands.h"
#include "engine/work_bitmap.h"

#define VORN_VECTOR_CLONES __attribute__((target_clones("avx2", "sse4.1", "default")))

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

VORN_AVX2 inline __m256i TwoPixelChannels(const std::uint8_t* src, int first, int second) {
  std::int32_t a, b;
  std::memcpy(&a, src + first, sizeof a);
  std::memcpy(&b, src + second, sizeof b);
  return _mm256_cvtepu8_epi32(_mm_setr_epi32(a, b, 0, 0));
}

// Destination pixels j and j + 1, blue, green, red and a spare each.
VORN_AVX2 inline __m256i InterpolateTwo(const std::uint8_t* src, const ColumnPlan& plan, size_t j) {
  const __m256i a = TwoPixelChannels(src, plan.left[j], plan.left[j + 1]);
  const __m256i b = TwoPixelChannels(src, plan.right[j], plan.right[j + 1]);
  const int f0 = plan.fraction[j], f1 = plan.fraction[j + 1];
  const __m256i fraction = _mm256_setr_epi32(f0, f0, f0, f0, f1, f1, f1, f1);
  return _mm256_add_epi32(a, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(b, a), fraction), kFractionBits));
}

// Four destination pixels per step, two per 256-bit vector, each channel
// by the integer steps of Interpolate. Returns the columns done: those
// whose 4-byte loads would pass the row's end are left to the plain loop.
VORN_AVX2 size_t InterpolatePixels(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, int rowBytes) {
  const auto inside = [&](size_t j) {
    return std::max({plan.right[j], plan.right[j + 1], plan.right[j + 2], plan.right[j + 3]}) + 4 <= rowBytes;
  };
  size_t j = 0;
  for (; j + 4 <= plan.left.size() && inside(j); j += 4) {
    x86::StoreFourPixelValues(InterpolateTwo(src, plan, j), InterpolateTwo(src, plan, j + 2), out + 3 * j);
  }
  return j;
}

template <int kChannels>
void InterpolateRow(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, int sw) {
  size_t done = 0;
  if (kChannels == 3 && ActiveSimdLevel() >= SimdLevel::Avx2) done = InterpolatePixels(src, out, plan, 3 * sw);
  InterpolateAcross<kChannels>(src, out, plan, done);
}

// An average is a kernel list of weight 1 per pixel: the kernel loops'
// truncated total / weight total is the average's integer quotient.
KernelAxis AveragingAxis(const LinearColumns& t, int sw) {
  ContributorLists lists;
  for (size_t j = 0; j < t.q.size(); ++j) {
    lists.first.push_back(static_cast<int>(lists.pairs.size()));
    for (int x = t.q[j]; x <= t.r[j]; ++x) lists.pairs.push_back({x, 1});
  }
  lists.first.push_back(static_cast<int>(lists.pairs.size()));
  return PrepareKernelAxis(lists, sw);
}

// The source rows of one row across: 3-byte pixels through the kernel row
// loops with their tail handling, single bytes through the plain loop.
template <int kChannels>
class AverageAcross {
 public:
  AverageAcross(const KernelAxis& axis, int sw) : axis_(axis), colour_(axis, sw) {}
  size_t ScratchBytes() const { return kChannels == 3 ? colour_.ScratchBytes() : 0; }
  void Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out, const KernelRowKernels& kernels) const {
    if constexpr (kChannels == 3) {
      colour_.Run(src, scratch, out, kernels);
    } else {
      kernels.horizontal1(src, out, axis_);
    }
  }

 private:
  const KernelAxis& axis_;
  ColourAcross colour_;
};

VORN_VECTOR_CLONES
void BlendDown(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(a[i] + (((b[i] - a[i]) * fraction) >> kFractionBits));
}

// Rows [first, last] averaged byte by byte, as a kernel list of weight 1
// per row. `rows` and `ones` are the caller's, reused from row to row.
void AverageDown(const TIEWorkBitmap& work, AveragedRows range, std::vector<const std::uint8_t*>& rows,
                 std::vector<std::int16_t>& ones, std::uint8_t* out, int bytes, const KernelRowKernels& kernels) {
  const int count = range.last - range.first + 1;
  rows.resize(static_cast<size_t>(count));
  ones.resize(static_cast<size_t>(count), 1);
  for (int r = 0; r < count; ++r) rows[static_cast<size_t>(r)] = work.Row(range.first + r);
  kernels.vertical(rows.data(), ones.data(), count, count, ExactReciprocal(count, count), out, bytes);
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
  TIEWorkBitmap work(dw, sh, 8 * kChannels);
  const KernelRowKernels& kernels = KernelRowsFor(ActiveSimdLevel());
  {
    const LinearColumns columns = BuildLinearColumns(sw, dw, dx);
    const ColumnPlan plan = PlanColumns(columns, sw, kChannels);
    const KernelAxis averaging = dx > 1.0 ? KernelAxis{} : AveragingAxis(columns, sw);
    const AverageAcross<kChannels> average(averaging, sw);
    RowAccessScope readOnly(source, ieRowRead);
    RowAccess rows(source);
    const long long cost = dx > 1.0 ? bytes : static_cast<long long>(kChannels) * (sw + dw);
    ProgressSequence sequence(progress, sender);
    RunRowBands(
        sh, rows.Shareable() ? ThreadsForRows(sh, cost) : 1,
        [&](int first, int end) {
          std::vector<std::uint8_t> scratch(dx > 1.0 ? 0 : average.ScratchBytes());
          for (int g = first; g < end; ++g) {
            if (dx > 1.0) {
              InterpolateRow<kChannels>(rows.Row(g), work.Row(g), plan, sw);
            } else {
              average.Run(rows.Row(g), scratch.data(), work.Row(g), kernels);
            }
          }
        },
        [&](int finished) { sequence.ReportUpTo(finished, [&](int g) { return ProgressValue(g, step); }); });
  }
  RowAccessScope writeOnly(dest, ieRowWrite);
  RowAccess rows(dest);
  const long long cost = dy > 1.0 ? bytes : static_cast<long long>(bytes) * (static_cast<long long>(sh) / dh + 1);
  ProgressSequence sequence(progress, sender);
  RunRowBands(
      dh, rows.Shareable() ? ThreadsForRows(dh, cost) : 1,
      [&](int first, int end) {
        std::vector<const std::uint8_t*> averaged;
        std::vector<std::int16_t> ones;
        for (int j = first; j < end; ++j) {
          if (dy > 1.0) {
            const InterpolatedRow r = InterpolatedRowFor(j, dy, sh);
            BlendDown(work.Row(r.row), work.Row(r.next), r.fraction, rows.Row(j), bytes);
          } else {
            AverageDown(work, AveragedRowsFor(j, dy, sh, dh), averaged, ones, rows.Row(j), bytes, kernels);
          }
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
