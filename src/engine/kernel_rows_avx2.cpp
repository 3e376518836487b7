// AVX2 versions of the kernel row loops. Compiled for AVX2 function by
// function, and only called when the processor has it.
#include <immintrin.h>

#include <vector>

#include "engine/kernel_rows.h"
#include "engine/kernel_rows_x86.h"

#define VORN_AVX2 __attribute__((target("avx2")))

namespace vorn {
namespace {

using x86::LoadPixel;
using x86::PairRows;
using x86::PairUpFourPixels;
using x86::RowPair;
using x86::StorePixel;

VORN_AVX2 inline __m256i Quotients(__m256i totals, __m256 reciprocal) {
  const __m256 scaled = _mm256_mul_ps(_mm256_cvtepi32_ps(totals), reciprocal);
  return _mm256_cvttps_epi32(_mm256_add_ps(scaled, _mm256_set1_ps(kResolveBias)));
}

// Four taps per step: pixels a, b in the low lane and c, d in the high
// lane, each lane multiplied by its own weight pair.
VORN_AVX2 inline __m256i LaneWeights(const std::uint32_t* lanes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
}

VORN_AVX2 inline __m128i Fold(__m256i totals) {
  return _mm_add_epi32(_mm256_castsi256_si128(totals), _mm256_extracti128_si256(totals, 1));
}

// Consecutive pixels: one load and one shuffle pair up four taps.
VORN_AVX2 __m128i RunTotals(const std::uint8_t* pixels, int run, const std::uint32_t* lanes, int taps) {
  __m256i totals = _mm256_setzero_si256();
  for (int t = 0; t < taps; t += 4) {
    const __m256i samples = _mm256_cvtepu8_epi16(PairUpFourPixels(pixels + 3 * (run + t)));
    totals = _mm256_add_epi32(totals, _mm256_madd_epi16(samples, LaneWeights(lanes + 2 * t)));
  }
  return Fold(totals);
}

VORN_AVX2 __m128i GatherTotals(const std::uint8_t* pixels, const std::int32_t* index, const std::uint32_t* lanes,
                               int taps) {
  __m256i totals = _mm256_setzero_si256();
  for (int t = 0; t < taps; t += 4) {
    const __m128i ab = _mm_unpacklo_epi8(LoadPixel(pixels, index[t]), LoadPixel(pixels, index[t + 1]));
    const __m128i cd = _mm_unpacklo_epi8(LoadPixel(pixels, index[t + 2]), LoadPixel(pixels, index[t + 3]));
    const __m256i samples = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(ab, cd));
    totals = _mm256_add_epi32(totals, _mm256_madd_epi16(samples, LaneWeights(lanes + 2 * t)));
  }
  return Fold(totals);
}

// Lists of at most two taps (enlarging with a short kernel): the two
// samples of a channel side by side, two destination pixels per register,
// one multiply-add for both.
VORN_AVX2 inline __m128i TwoTapSamples(const std::uint8_t* pixels, const std::int32_t* index) {
  return _mm_unpacklo_epi8(LoadPixel(pixels, index[0]), LoadPixel(pixels, index[1]));
}

VORN_AVX2 void Horizontal3TwoTaps(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  const std::int32_t* index = axis.index.data();
  const std::uint32_t* pairs = axis.weightPair.data();
  const size_t taps = static_cast<size_t>(axis.taps);
  int i = 0;
  for (; i + 2 <= axis.count; i += 2, index += 2 * taps, pairs += taps) {
    const __m128i both = _mm_unpacklo_epi64(TwoTapSamples(pixels, index), TwoTapSamples(pixels, index + taps));
    const __m256i weights =
        _mm256_setr_epi32(int(pairs[0]), int(pairs[0]), int(pairs[0]), int(pairs[0]), int(pairs[taps / 2]),
                          int(pairs[taps / 2]), int(pairs[taps / 2]), int(pairs[taps / 2]));
    const __m256i totals = _mm256_madd_epi16(_mm256_cvtepu8_epi16(both), weights);
    StorePixel(_mm256_castsi256_si128(totals), i, axis, out);
    StorePixel(_mm256_extracti128_si256(totals, 1), i + 1, axis, out);
  }
  if (i < axis.count)
    StorePixel(GatherTotals(pixels, index, axis.laneWeights.data() + 2 * taps * size_t(i), axis.taps), i, axis, out);
}

VORN_AVX2 void Horizontal3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  if (axis.longest <= 2) {
    Horizontal3TwoTaps(pixels, out, axis);
    return;
  }
  const std::int32_t* index = axis.index.data();
  const std::uint32_t* lanes = axis.laneWeights.data();
  for (int i = 0; i < axis.count; ++i, index += axis.taps, lanes += 2 * axis.taps) {
    const int run = axis.run[static_cast<size_t>(i)];
    const __m128i totals =
        run >= 0 ? RunTotals(pixels, run, lanes, axis.taps) : GatherTotals(pixels, index, lanes, axis.taps);
    StorePixel(totals, i, axis, out);
  }
}

// 32 bytes per step. The unpacks and packs work inside 128-bit lanes, and
// the packs undo the unpacks' order, so bytes come out where they went in.
VORN_AVX2 void Vertical(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                        float reciprocal, std::uint8_t* out, int bytes) {
  int x = 0;
  if (reciprocal != 0.0f) {
    const std::vector<RowPair> pairs = PairRows(rows, weights, taps);
    const __m256 r = _mm256_set1_ps(reciprocal);
    const __m256i zero = _mm256_setzero_si256();
    for (; x + 32 <= bytes; x += 32) {
      __m256i t0 = zero, t1 = zero, t2 = zero, t3 = zero;
      for (const RowPair& p : pairs) {
        const __m256i w = _mm256_set1_epi32(static_cast<int>(p.weights));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.first + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.second + x));
        const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
        const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
        t0 = _mm256_add_epi32(t0, _mm256_madd_epi16(_mm256_unpacklo_epi16(aLow, bLow), w));
        t1 = _mm256_add_epi32(t1, _mm256_madd_epi16(_mm256_unpackhi_epi16(aLow, bLow), w));
        t2 = _mm256_add_epi32(t2, _mm256_madd_epi16(_mm256_unpacklo_epi16(aHigh, bHigh), w));
        t3 = _mm256_add_epi32(t3, _mm256_madd_epi16(_mm256_unpackhi_epi16(aHigh, bHigh), w));
      }
      const __m256i low = _mm256_packs_epi32(Quotients(t0, r), Quotients(t1, r));
      const __m256i high = _mm256_packs_epi32(Quotients(t2, r), Quotients(t3, r));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
  }
  VerticalBytes(rows, weights, taps, weightTotal, out, x, bytes);
}

}  // namespace

const KernelRowKernels& Avx2KernelRows() {
  static const KernelRowKernels rows{Horizontal3, ScalarKernelRows().horizontal1, Vertical};
  return rows;
}

}  // namespace vorn
