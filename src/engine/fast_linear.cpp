// Fast linear as it runs: the plain loops' arithmetic with column offsets
// and divisors prepared once, each pass's rows split over the engine's
// threads, and the byte loops of the vertical pass compiled for each
// instruction set so they vectorise. Same bytes and progress values as the
// plain loops.
#include <algorithm>
#include <vector>

#include "engine/linear_setup.h"
#include "engine/progress_sequence.h"
#include "engine/resample_paths.h"
#include "engine/row_access.h"
#include "engine/row_bands.h"
#include "engine/small_divisor.h"
#include "engine/work_bitmap.h"

#define VORN_VECTOR_CLONES __attribute__((target_clones("avx2", "sse4.1", "default")))

namespace vorn {
namespace {

// Byte offsets and fractions of each destination column.
struct ColumnPlan {
  std::vector<int> left;   // first source pixel, in bytes
  std::vector<int> right;  // pixel interpolated toward, or last averaged, in bytes
  std::vector<int> fraction;
  std::vector<SmallDivisor> count;
};

ColumnPlan PlanColumns(const LinearColumns& t, int sw, int channels) {
  ColumnPlan plan;
  const size_t dw = t.q.size();
  plan.left.resize(dw);
  plan.right.resize(dw);
  plan.fraction = t.p;
  plan.count.resize(dw);
  for (size_t j = 0; j < dw; ++j) {
    plan.left[j] = channels * t.q[j];
    plan.right[j] = channels * std::min(t.q[j] + 1, sw - 1);
    plan.count[j] = SmallDivisor(t.r[j] - t.q[j] + 1);
  }
  return plan;
}

template <int kChannels>
void InterpolateAcross(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan) {
  for (size_t j = 0; j < plan.left.size(); ++j) {
    const std::uint8_t* a = src + plan.left[j];
    const std::uint8_t* b = src + plan.right[j];
    for (int c = 0; c < kChannels; ++c) {
      out[kChannels * j + c] = static_cast<std::uint8_t>(Interpolate(a[c], b[c], plan.fraction[j]));
    }
  }
}

template <int kChannels>
void AverageAcross(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, const LinearColumns& t) {
  for (size_t j = 0; j < plan.left.size(); ++j) {
    std::uint32_t sums[kChannels] = {};
    const std::uint8_t* p = src + plan.left[j];
    for (int x = t.q[j]; x <= t.r[j]; ++x, p += kChannels) {
      for (int c = 0; c < kChannels; ++c) sums[c] += p[c];
    }
    for (int c = 0; c < kChannels; ++c)
      out[kChannels * j + c] = static_cast<std::uint8_t>(plan.count[j].Divide(sums[c]));
  }
}

VORN_VECTOR_CLONES
void BlendDown(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(a[i] + (((b[i] - a[i]) * fraction) >> kFractionBits));
}

VORN_VECTOR_CLONES
void AddRow(const std::uint8_t* row, std::uint32_t* sums, int bytes) {
  for (int i = 0; i < bytes; ++i) sums[i] += row[i];
}

void AverageDown(const TIEWorkBitmap& work, AveragedRows rows, std::uint32_t* sums, std::uint8_t* out, int bytes) {
  std::fill(sums, sums + bytes, 0u);
  for (int r = rows.first; r <= rows.last; ++r) AddRow(work.Row(r), sums, bytes);
  const SmallDivisor count(rows.last - rows.first + 1);
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(count.Divide(sums[i]));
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
  {
    const LinearColumns columns = BuildLinearColumns(sw, dw, dx);
    const ColumnPlan plan = PlanColumns(columns, sw, kChannels);
    RowAccessScope readOnly(source, ieRowRead);
    RowAccess rows(source);
    const long long cost = dx > 1.0 ? bytes : static_cast<long long>(kChannels) * (sw + dw);
    ProgressSequence sequence(progress, sender);
    RunRowBands(
        sh, rows.Shareable() ? ThreadsForRows(sh, cost) : 1,
        [&](int first, int end) {
          for (int g = first; g < end; ++g) {
            if (dx > 1.0) {
              InterpolateAcross<kChannels>(rows.Row(g), work.Row(g), plan);
            } else {
              AverageAcross<kChannels>(rows.Row(g), work.Row(g), plan, columns);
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
        std::vector<std::uint32_t> sums(dy > 1.0 ? 0 : static_cast<size_t>(bytes));
        for (int j = first; j < end; ++j) {
          if (dy > 1.0) {
            const InterpolatedRow r = InterpolatedRowFor(j, dy, sh);
            BlendDown(work.Row(r.row), work.Row(r.next), r.fraction, rows.Row(j), bytes);
          } else {
            AverageDown(work, AveragedRowsFor(j, dy, sh, dh), sums.data(), rows.Row(j), bytes);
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
