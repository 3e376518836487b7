// Fast linear as it runs: the plain loops' arithmetic with column offsets
// and divisors prepared once, each pass's rows split over the engine's
// threads, and the byte loops of the vertical pass compiled for each
// instruction set so they vectorise. Same bytes and progress values as the
// plain loops.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Quotients of sums and counts below kMaxCount by a float division:
// sum / count is a whole number or at least 1 / count away from one, and
// the division's rounding error (below 2^-16 for quotients under 256) cannot
// cross it, so truncation gives the integer quotient.
inline bool FloatQuotientExact(int count) { return count < SmallDivisor::kMaxCount; }

template <int kChannels>
void AverageAcrossScalar(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, const LinearColumns& t,
                         size_t from, size_t to) {
  for (size_t j = from; j < to; ++j) {
    std::uint32_t sums[kChannels] = {};
    const std::uint8_t* p = src + plan.left[j];
    for (int x = t.q[j]; x <= t.r[j]; ++x, p += kChannels) {
      for (int c = 0; c < kChannels; ++c) sums[c] += p[c];
    }
    for (int c = 0; c < kChannels; ++c)
      out[kChannels * j + c] = static_cast<std::uint8_t>(plan.count[j].Divide(sums[c]));
  }
}

// Three channels in one vector; each load takes a fourth byte from the next
// pixel, so columns whose range reaches the last pixel stay scalar.
size_t AverageAcrossPixels(const std::uint8_t* src, std::uint8_t* out, const LinearColumns& t, int sw) {
  const __m128i zero = _mm_setzero_si128();
  size_t j = 0;
  for (; j < t.q.size() && t.r[j] < sw - 1 && FloatQuotientExact(t.r[j] - t.q[j] + 1); ++j) {
    __m128i sums = zero;
    const std::uint8_t* p = src + 3 * t.q[j];
    for (int x = t.q[j]; x <= t.r[j]; ++x, p += 3) {
      std::int32_t word;
      std::memcpy(&word, p, sizeof word);
      sums = _mm_add_epi32(sums, _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
    }
    const __m128 count = _mm_set1_ps(static_cast<float>(t.r[j] - t.q[j] + 1));
    const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sums), count));
    const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(q, q), q));
    std::memcpy(out + 3 * j, &bytes, 3);
  }
  return j;
}

template <int kChannels>
void AverageAcross(const std::uint8_t* src, std::uint8_t* out, const ColumnPlan& plan, const LinearColumns& t, int sw) {
  size_t done = 0;
  if constexpr (kChannels == 3) done = AverageAcrossPixels(src, out, t, sw);
  AverageAcrossScalar<kChannels>(src, out, plan, t, done, plan.left.size());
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

VORN_VECTOR_CLONES
void DivideSums(const std::uint32_t* sums, float count, std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(static_cast<int>(sums[i])) / count));
}

void AverageDown(const TIEWorkBitmap& work, AveragedRows rows, std::uint32_t* sums, std::uint8_t* out, int bytes) {
  std::fill(sums, sums + bytes, 0u);
  for (int r = rows.first; r <= rows.last; ++r) AddRow(work.Row(r), sums, bytes);
  const int count = rows.last - rows.first + 1;
  if (FloatQuotientExact(count)) {
    DivideSums(sums, static_cast<float>(count), out, bytes);
    return;
  }
  const SmallDivisor divisor(count);
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(divisor.Divide(sums[i]));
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
              AverageAcross<kChannels>(rows.Row(g), work.Row(g), plan, columns, sw);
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
