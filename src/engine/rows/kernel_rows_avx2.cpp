// AVX2 versions of the kernel row loops. Compiled for AVX2 function by
// function, and only called when the processor has it.
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/kernel_rows_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

using x86::LoadPixel;
using x86::PairRows;
using x86::Quotients;
using x86::RowPair;
using x86::StorePixel;

// Totals over weights that total a power of two, 2^k (the weight scale,
// 256, for the kernel filters; the scaled weights of the area filters):
// see PowerOfTwoTotalBits.
VORN_AVX2 inline __m256i ShiftedQuotients(__m256i totals, __m128i bits) { return _mm256_sra_epi32(totals, bits); }

// Four taps per step: pixels a, b in the low lane and c, d in the high
// lane, each lane multiplied by its own weight pair.
VORN_AVX2 inline __m256i LaneWeights(const std::uint32_t* lanes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
}

VORN_AVX2 inline __m128i Fold(__m256i totals) {
  return _mm_add_epi32(_mm256_castsi256_si128(totals), _mm256_extracti128_si256(totals, 1));
}

// Four consecutive 3-byte pixels as 16-bit samples, taps paired for a
// multiply-add: blue, green and red of pixels 0 and 1 in the low lane, of
// pixels 2 and 3 in the high lane.
VORN_AVX2 inline __m256i FourRunSamples(const std::uint8_t* first) {
  const __m256i order = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                         6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
  return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), order);
}

// Consecutive pixels: one load and one shuffle pair up four taps.
// The totals of one destination pixel before the halves are folded:
// taps 4k and 4k + 1 in the low half, 4k + 2 and 4k + 3 in the high half.
VORN_AVX2_INLINE __m256i RunHalves(const std::uint8_t* pixels, int run, const std::uint32_t* lanes, int taps) {
  __m256i totals = _mm256_setzero_si256();
  for (int t = 0; t < taps; t += 4) {
    const __m256i samples = FourRunSamples(pixels + 3 * (run + t));
    totals = _mm256_add_epi32(totals, _mm256_madd_epi16(samples, LaneWeights(lanes + 2 * t)));
  }
  return totals;
}

// Byte multiply-adds of runs, where the axis has byte lanes: channel by
// channel, taps paired into 16-bit lanes, the spare channel zero. Four taps
// from `first`, as a 128-bit half:
//   b0 b1 | b2 b3 | g0 g1 | g2 g3 | r0 r1 | r2 r3 | 0 0 | 0 0
VORN_AVX2 inline __m128i FourRunBytes(const std::uint8_t* first) {
  const __m128i order = _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), order);
}

// Eight taps from `first`: taps 0 to 3 in the low half, 4 to 7 in the high
// half. One load from 4 bytes before the run puts the high half's taps at
// its start, so each half takes its own taps with one in-lane shuffle.
constexpr int kEightRunBytesBack = 4;

VORN_AVX2 inline __m256i EightRunBytes(const std::uint8_t* first) {
  const __m256i order = _mm256_setr_epi8(4, 7, 10, 13, 5, 8, 11, 14, 6, 9, 12, 15, -1, -1, -1, -1,  //
                                         0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first - kEightRunBytesBack));
  return _mm256_shuffle_epi8(bytes, order);
}

// The first run ByteRunHalves may read: its first load starts 4 bytes
// before the run, which must still be inside the row.
constexpr int kFirstByteRun = (kEightRunBytesBack + 2) / 3;

// The 16-bit lanes add up without widening (FitsByteLanes keeps every
// lane's total inside 16 signed bits) and widen once per pixel: taps t % 8
// in 0..3 end in the low half, 4..7 in the high half, as RunHalves' totals.
VORN_AVX2_INLINE __m256i ByteRunHalves(const std::uint8_t* pixels, int run, const std::uint32_t* lanes, int taps) {
  const std::uint8_t* first = pixels + 3 * run;
  __m256i sums = _mm256_setzero_si256();
  int t = 0;
  for (; t + 8 <= taps; t += 8) {
    const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + t));
    sums = _mm256_add_epi16(sums, _mm256_maddubs_epi16(EightRunBytes(first + 3 * t), weights));
  }
  if (t < taps) {
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + t));
    const __m128i four = _mm_maddubs_epi16(FourRunBytes(first + 3 * t), weights);
    sums = _mm256_add_epi16(sums, _mm256_zextsi128_si256(four));
  }
  return _mm256_madd_epi16(sums, _mm256_set1_epi16(1));
}

VORN_AVX2_INLINE __m256i GatherHalves(const std::uint8_t* pixels, const std::int32_t* index, const std::uint32_t* lanes,
                                      int taps) {
  __m256i totals = _mm256_setzero_si256();
  for (int t = 0; t < taps; t += 4) {
    const __m128i ab = _mm_unpacklo_epi8(LoadPixel(pixels, index[t]), LoadPixel(pixels, index[t + 1]));
    const __m128i cd = _mm_unpacklo_epi8(LoadPixel(pixels, index[t + 2]), LoadPixel(pixels, index[t + 3]));
    const __m256i samples = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(ab, cd));
    totals = _mm256_add_epi32(totals, _mm256_madd_epi16(samples, LaneWeights(lanes + 2 * t)));
  }
  return totals;
}

// The axis' tables as plain pointers, taken once per row: the row loops
// store bytes, which may alias anything, so tables read through the axis
// would be looked up again after every store.
struct AxisTables {
  explicit AxisTables(const KernelAxis& axis)
      : run(axis.run.data()),
        index(axis.index.data()),
        lanes(axis.laneWeights.data()),
        reciprocal(axis.reciprocal.data()),
        byteLanes(axis.byteLanes.empty() ? nullptr : axis.byteLanes.data()),
        taps(static_cast<size_t>(axis.taps)) {
    // Reciprocals of totals up to 2^16 differ wherever the totals do: four
    // equal to the first list's stand for four totals equal to its own.
    const std::optional<int> bits = axis.count > 0 ? PowerOfTwoTotalBits(axis.weightTotal[0]) : std::nullopt;
    if (bits && reciprocal[0] != 0.0f) {
      shiftedReciprocal = reciprocal[0];
      shiftBits = *bits;
    }
  }
  const std::int32_t* run;
  const std::int32_t* index;
  const std::uint32_t* lanes;
  const float* reciprocal;
  const std::uint32_t* byteLanes;  // null where the axis has none
  size_t taps;
  // The first list's reciprocal where its total is a power of two 2^k, and
  // k; else no reciprocal matches.
  float shiftedReciprocal = -1.0f;
  int shiftBits = 0;
};

// `taps` is axis.taps; the row loops pass it as a constant where they can,
// so that the tap loops unroll. kByteLanes: the axis has byte lanes.
template <bool kByteLanes>
VORN_AVX2_INLINE __m256i PixelHalves(const std::uint8_t* pixels, const AxisTables& axis, int i, int taps) {
  const size_t base = static_cast<size_t>(i) * static_cast<size_t>(taps);
  const int run = axis.run[i];
  if (kByteLanes && run >= kFirstByteRun) return ByteRunHalves(pixels, run, axis.byteLanes + base, taps);
  const std::uint32_t* lanes = axis.lanes + 2 * base;
  return run >= 0 ? RunHalves(pixels, run, lanes, taps) : GatherHalves(pixels, axis.index + base, lanes, taps);
}

template <bool kByteLanes = false>
VORN_AVX2_INLINE __m128i PixelTotals(const std::uint8_t* pixels, const AxisTables& axis, int i, int taps) {
  return Fold(PixelHalves<kByteLanes>(pixels, axis, i, taps));
}

// Pixels i and i + 1: i in the low half, i + 1 in the high. Each folds on
// its own, and one insert joins them: cheaper than two cross-lane permutes
// where those are microcoded.
template <bool kByteLanes>
VORN_AVX2_INLINE __m256i PairTotals(const std::uint8_t* pixels, const AxisTables& axis, int i, int taps) {
  const __m128i a = PixelTotals<kByteLanes>(pixels, axis, i, taps);
  const __m128i b = PixelTotals<kByteLanes>(pixels, axis, i + 1, taps);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// Resolves destination pixels [i, i + 4) (totals of pixels i and i + 1,
// then of i + 2 and i + 3, blue, green, red and a spare per lane) and
// stores their 12 bytes: at once where all four resolve through the
// float reciprocal (the same arithmetic as StorePixel, so the same bytes),
// else one by one.
VORN_AVX2_INLINE void StoreFourPixels(__m256i first, __m256i second, int i, const AxisTables& tables,
                                      const KernelAxis& axis, std::uint8_t* out) {
  const __m128 reciprocals = _mm_loadu_ps(tables.reciprocal + i);
  if (_mm_movemask_ps(_mm_cmpeq_ps(reciprocals, _mm_set1_ps(tables.shiftedReciprocal))) == 0xF) {
    const __m128i bits = _mm_cvtsi32_si128(tables.shiftBits);
    x86::StoreFourPixelValues(ShiftedQuotients(first, bits), ShiftedQuotients(second, bits), out + 3 * i);
    return;
  }
  if (_mm_movemask_ps(_mm_cmpeq_ps(reciprocals, _mm_setzero_ps())) != 0) {
    StorePixel(_mm256_castsi256_si128(first), i, axis, out);
    StorePixel(_mm256_extracti128_si256(first, 1), i + 1, axis, out);
    StorePixel(_mm256_castsi256_si128(second), i + 2, axis, out);
    StorePixel(_mm256_extracti128_si256(second, 1), i + 3, axis, out);
    return;
  }
  const __m256 spread = _mm256_castps128_ps256(reciprocals);
  const __m256i q01 = Quotients(first, _mm256_permutevar8x32_ps(spread, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)));
  const __m256i q23 = Quotients(second, _mm256_permutevar8x32_ps(spread, _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3)));
  x86::StoreFourPixelValues(q01, q23, out + 3 * i);
}

// Lists of at most two taps (enlarging with a short kernel): the two
// samples of a channel side by side, two destination pixels per register,
// one multiply-add for both.
VORN_AVX2 inline __m128i TwoTapSamples(const std::uint8_t* pixels, const std::int32_t* index) {
  return _mm_unpacklo_epi8(LoadPixel(pixels, index[0]), LoadPixel(pixels, index[1]));
}

// Destination pixels i and i + 1. Where both read a run, each takes one
// 8-byte load and the pair shares one shuffle.
VORN_AVX2 inline __m256i TwoTapTotals(const std::uint8_t* pixels, const AxisTables& axis, int i) {
  const size_t taps = axis.taps;
  const std::uint32_t* lanes = axis.lanes + 2 * taps * static_cast<size_t>(i);
  const __m256i weights =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 2 * taps)), 1);
  const int first = axis.run[i], second = axis.run[i + 1];
  __m128i both;
  if (first >= 0 && second >= 0) {
    const __m128i order = _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1);
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + 3 * first));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + 3 * second));
    both = _mm_shuffle_epi8(_mm_unpacklo_epi64(a, b), order);
  } else {
    const std::int32_t* index = axis.index + taps * static_cast<size_t>(i);
    both = _mm_unpacklo_epi64(TwoTapSamples(pixels, index), TwoTapSamples(pixels, index + taps));
  }
  return _mm256_madd_epi16(_mm256_cvtepu8_epi16(both), weights);
}

VORN_AVX2 void Horizontal3TwoTaps(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  const AxisTables tables(axis);
  const int count = axis.count;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    StoreFourPixels(TwoTapTotals(pixels, tables, i), TwoTapTotals(pixels, tables, i + 2), i, tables, axis, out);
  }
  for (; i < count; ++i) StorePixel(PixelTotals(pixels, tables, i, axis.taps), i, axis, out);
}

// kTaps is axis.taps, or 0 for any number of taps.
template <int kTaps, bool kByteLanes>
VORN_AVX2 void Horizontal3Taps(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  const int taps = kTaps > 0 ? kTaps : axis.taps;
  const AxisTables tables(axis);
  const int count = axis.count;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    x86::PrefetchAhead(pixels + 3 * tables.index[static_cast<size_t>(i) * taps]);
    StoreFourPixels(PairTotals<kByteLanes>(pixels, tables, i, taps),
                    PairTotals<kByteLanes>(pixels, tables, i + 2, taps), i, tables, axis, out);
  }
  for (; i < count; ++i) StorePixel(PixelTotals<kByteLanes>(pixels, tables, i, taps), i, axis, out);
}

template <int kTaps>
VORN_AVX2 void Horizontal3Taps(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  if (axis.byteLanes.empty()) {
    Horizontal3Taps<kTaps, false>(pixels, out, axis);
  } else {
    Horizontal3Taps<kTaps, true>(pixels, out, axis);
  }
}

VORN_AVX2 void Horizontal3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  if (axis.longest <= 2) {
    Horizontal3TwoTaps(pixels, out, axis);
    return;
  }
  switch (axis.taps) {
    case 4: return Horizontal3Taps<4>(pixels, out, axis);
    case 8: return Horizontal3Taps<8>(pixels, out, axis);
    case 12: return Horizontal3Taps<12>(pixels, out, axis);
    case 16: return Horizontal3Taps<16>(pixels, out, axis);
    case 20: return Horizontal3Taps<20>(pixels, out, axis);
    case 24: return Horizontal3Taps<24>(pixels, out, axis);
    case 28: return Horizontal3Taps<28>(pixels, out, axis);
    default: return Horizontal3Taps<0>(pixels, out, axis);
  }
}

// Weights of 0 or more that total 256: no product or sum passes 255 x 256,
// so 16-bit lanes hold the totals and the division is a shift.
bool FitsSixteenBits(const std::int16_t* weights, int taps, int weightTotal) {
  return weightTotal == 256 && std::all_of(weights, weights + taps, [](std::int16_t w) { return w >= 0; });
}

// Two rows (enlarging with a short kernel), the weights and rows held in
// registers: read through the arrays, they would be read again after
// every store of bytes, which may alias them.
VORN_AVX2 int VerticalTwoRowsSixteenBits(const std::uint8_t* const* rows, const std::int16_t* weights,
                                         std::uint8_t* out, int bytes, RowWrite write) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w0 = _mm256_set1_epi16(weights[0]), w1 = _mm256_set1_epi16(weights[1]);
  const std::uint8_t* const first = rows[0];
  const std::uint8_t* const second = rows[1];
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + x));
    const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), w0),
                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), w1));
    const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), w0),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), w1));
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
  });
}

// Two rows whose weights w0 + w1 = 256 both lie in 1..255, by byte
// multiply-adds of the rows interleaved: one multiply per sixteen bytes,
// half of what widening both rows to 16 bits takes.
bool FitsBytePairs(const std::int16_t* weights) { return weights[0] >= 1 && weights[0] <= 255; }

VORN_AVX2_INLINE __m256i ByteFactors(int first, int second) {
  return _mm256_set1_epi16(static_cast<std::int16_t>((second << 8) | (first & 0xFF)));
}

VORN_AVX2_INLINE __m256i LoadRowChunk(const std::uint8_t* row, int x) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
}

// Even weights: (a x w0 + b x w1) >> 8 is (a x w0 / 2 + b x w1 / 2) >> 7,
// the halves in 1..127 as the signed byte factors need, totalling 128,
// so no multiply-add passes 255 x 128.
VORN_AVX2 int BlendTwoRowsHalved(const std::uint8_t* first, const std::uint8_t* second, int w0, std::uint8_t* out,
                                 int bytes, RowWrite write) {
  const __m256i halves = ByteFactors(w0 / 2, 128 - w0 / 2);
  const auto blend = [halves](__m256i pairs)
                         VORN_AVX2 { return _mm256_srli_epi16(_mm256_maddubs_epi16(pairs, halves), 7); };
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    const __m256i a = LoadRowChunk(first, x), b = LoadRowChunk(second, x);
    return _mm256_packus_epi16(blend(_mm256_unpacklo_epi8(a, b)), blend(_mm256_unpackhi_epi8(a, b)));
  });
}

// Odd weights: one of them, s, is at most 127; the other row, `base`,
// has 256 - s. a x w0 + b x w1 is then 256 x base + (other - base) x s,
// and its shift by 8 is base + ((other - base) x s >> 8), the arithmetic
// shift rounding down as the shift of the whole total does. One multiply-
// add of the pair (base, other) by (-s, s) gives (other - base) x s,
// within 255 x 127 either way; shifted, it lies in -128..127 and packs to
// signed bytes without clamping. Added to base it gives the blended byte,
// which lies in 0..255, so the byte addition's wrap-around is exact.
VORN_AVX2 int BlendTwoRowsFromBase(const std::uint8_t* base, const std::uint8_t* other, int s, std::uint8_t* out,
                                   int bytes, RowWrite write) {
  const __m256i factors = ByteFactors(-s, s);
  const auto delta = [factors](__m256i pairs)
                         VORN_AVX2 { return _mm256_srai_epi16(_mm256_maddubs_epi16(pairs, factors), 8); };
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    const __m256i a = LoadRowChunk(base, x), b = LoadRowChunk(other, x);
    return _mm256_add_epi8(a, _mm256_packs_epi16(delta(_mm256_unpacklo_epi8(a, b)), delta(_mm256_unpackhi_epi8(a, b))));
  });
}

VORN_AVX2 int VerticalTwoRowsBytePairs(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint8_t* out,
                                       int bytes, RowWrite write) {
  const int w0 = weights[0], w1 = weights[1];
  if (w0 % 2 == 0) return BlendTwoRowsHalved(rows[0], rows[1], w0, out, bytes, write);
  return w1 < 128 ? BlendTwoRowsFromBase(rows[0], rows[1], w1, out, bytes, write)
                  : BlendTwoRowsFromBase(rows[1], rows[0], w0, out, bytes, write);
}

VORN_AVX2 int VerticalSixteenBits(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                                  std::uint8_t* out, int bytes, RowWrite write) {
  if (taps == 2) {
    return FitsBytePairs(weights) ? VerticalTwoRowsBytePairs(rows, weights, out, bytes, write)
                                  : VerticalTwoRowsSixteenBits(rows, weights, out, bytes, write);
  }
  const __m256i zero = _mm256_setzero_si256();
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    __m256i low = zero, high = zero;
    for (int t = 0; t < taps; ++t) {
      const __m256i w = _mm256_set1_epi16(weights[t]);
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + x));
      low = _mm256_add_epi16(low, _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), w));
      high = _mm256_add_epi16(high, _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), w));
    }
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
  });
}

// Four sets of 32-bit totals (bytes 0-3, 4-7, 8-11 and 12-15 of each
// 128-bit half) resolved and packed back into the bytes' order: a
// power-of-two total (as the weight scale) divides as a shift, any other
// through the float reciprocal.
struct RowTotals {
  VORN_AVX2 explicit RowTotals(int weightTotal, float reciprocal)
      : shift(PowerOfTwoTotalBits(weightTotal)),
        bits(_mm_cvtsi32_si128(shift.value_or(0))),
        reciprocal(_mm256_set1_ps(reciprocal)) {}
  VORN_AVX2_INLINE __m256i Resolve(__m256i t0, __m256i t1, __m256i t2, __m256i t3) const {
    __m256i low, high;
    if (shift) {
      low = _mm256_packs_epi32(ShiftedQuotients(t0, bits), ShiftedQuotients(t1, bits));
      high = _mm256_packs_epi32(ShiftedQuotients(t2, bits), ShiftedQuotients(t3, bits));
    } else {
      low = _mm256_packs_epi32(Quotients(t0, reciprocal), Quotients(t1, reciprocal));
      high = _mm256_packs_epi32(Quotients(t2, reciprocal), Quotients(t3, reciprocal));
    }
    return _mm256_packus_epi16(low, high);
  }
  std::optional<int> shift;
  __m128i bits;
  __m256 reciprocal;
};

// Rows in pairs, 32-bit totals.
VORN_AVX2 int VerticalPairs(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                            float reciprocal, std::uint8_t* out, int bytes, RowWrite write) {
  const RowTotals totals(weightTotal, reciprocal);
  const std::vector<RowPair> pairs = PairRows(rows, weights, taps);
  const __m256i zero = _mm256_setzero_si256();
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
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
    return totals.Resolve(t0, t1, t2, t3);
  });
}

// Rows in pairs by byte multiply-adds, where the weights fit byte lanes
// (FitsByteLanes: pair k adds into sum k % 4, each sum's weights at most
// +128 and -128 in all): the four 16-bit sums of each byte stay inside 16
// signed bits, and widen to 32 bits once per 32 bytes. Half the multiplies of VerticalPairs.
constexpr int kBytePairSums = 4;

struct BytePair {
  const std::uint8_t* first;
  const std::uint8_t* second;
  std::int16_t factors;  // the first row's weight in the low byte
};

std::vector<BytePair> PairRowsAsBytes(const std::uint8_t* const* rows, const std::int16_t* weights, int taps) {
  std::vector<BytePair> pairs;
  for (const RowPair& p : PairRows(rows, weights, taps)) {
    pairs.push_back({p.first, p.second, static_cast<std::int16_t>((p.weights >> 8 & 0xFF00) | (p.weights & 0xFF))});
  }
  return pairs;
}

struct BytePairSums {
  __m256i low[kBytePairSums], high[kBytePairSums];  // bytes 0-7, 8-15 of each half

  template <int k>
  VORN_AVX2_INLINE void Add(const BytePair& p, int x) {
    const __m256i factors = _mm256_set1_epi16(p.factors);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.first + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.second + x));
    low[k] = _mm256_add_epi16(low[k], _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), factors));
    high[k] = _mm256_add_epi16(high[k], _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), factors));
  }

  // Bytes 0-3 (first) or 4-7 of the words in `sums`, all four sums added
  // in 32 bits.
  template <bool kFirst>
  VORN_AVX2_INLINE static __m256i Widen(const __m256i* sums) {
    const __m256i ones = _mm256_set1_epi16(1);
    return _mm256_add_epi32(_mm256_madd_epi16(Interleave<kFirst>(sums[0], sums[1]), ones),
                            _mm256_madd_epi16(Interleave<kFirst>(sums[2], sums[3]), ones));
  }

  template <bool kFirst>
  VORN_AVX2_INLINE static __m256i Interleave(__m256i a, __m256i b) {
    return kFirst ? _mm256_unpacklo_epi16(a, b) : _mm256_unpackhi_epi16(a, b);
  }
};

VORN_AVX2 int VerticalBytePairs(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                                float reciprocal, std::uint8_t* out, int bytes, RowWrite write) {
  const RowTotals totals(weightTotal, reciprocal);
  const std::vector<BytePair> pairs = PairRowsAsBytes(rows, weights, taps);
  const BytePair* const pair = pairs.data();
  const int count = static_cast<int>(pairs.size());
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    BytePairSums sums;
    for (int k = 0; k < kBytePairSums; ++k) sums.low[k] = sums.high[k] = _mm256_setzero_si256();
    // Sum k by a constant index, so that the sums stay in registers.
    int p = 0;
    for (; p + kBytePairSums <= count; p += kBytePairSums) {
      sums.Add<0>(pair[p], x);
      sums.Add<1>(pair[p + 1], x);
      sums.Add<2>(pair[p + 2], x);
      sums.Add<3>(pair[p + 3], x);
    }
    if (p < count) sums.Add<0>(pair[p], x);
    if (p + 1 < count) sums.Add<1>(pair[p + 1], x);
    if (p + 2 < count) sums.Add<2>(pair[p + 2], x);
    return totals.Resolve(BytePairSums::Widen<true>(sums.low), BytePairSums::Widen<false>(sums.low),
                          BytePairSums::Widen<true>(sums.high), BytePairSums::Widen<false>(sums.high));
  });
}

// 32 bytes per step. The unpacks and packs work inside 128-bit lanes, and
// the packs undo the unpacks' order, so bytes come out where they went in.
VORN_AVX2 void Vertical(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                        float reciprocal, std::uint8_t* out, int bytes, RowWrite write) {
  int x = 0;
  if (taps > 2 && reciprocal != 0.0f && FitsByteLanes(std::span(weights, static_cast<size_t>(taps)))) {
    x = VerticalBytePairs(rows, weights, taps, weightTotal, reciprocal, out, bytes, write);
  } else if (FitsSixteenBits(weights, taps, weightTotal)) {
    x = VerticalSixteenBits(rows, weights, taps, out, bytes, write);
  } else if (reciprocal != 0.0f) {
    x = VerticalPairs(rows, weights, taps, weightTotal, reciprocal, out, bytes, write);
  }
  VerticalBytes(rows, weights, taps, weightTotal, out, x, bytes);
}

}  // namespace

const KernelRowKernels& Avx2KernelRows() {
  // One channel across: the SSE4.1 loop, whose 8-tap steps suit rows of samples.
  static const KernelRowKernels rows{Horizontal3, Sse41KernelRows().horizontal1, Vertical};
  return rows;
}

}  // namespace vorn
