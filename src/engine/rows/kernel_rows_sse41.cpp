// SSE4.1 versions of the kernel row loops. Compiled for SSE4.1 function by
// function, and only called when the processor has it.
#include <immintrin.h>

#include <cstring>
#include <vector>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/kernel_rows_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

using x86::LoadPixel;
using x86::PairRows;
using x86::PairUpFourPixels;
using x86::Quotients;
using x86::RowPair;
using x86::StorePixel;

// Sums a run of adjacent pixels, four taps per pass, into one 32-bit lane per channel. taps must
// be a multiple of 4, or the last pass would use weights of the next position. Padding taps are
// summed too, so they need weight zero to leave the result unchanged.
VORN_SSE41 __m128i RunTotals(const std::uint8_t* pixels, int run, const std::uint32_t* pairs, int taps) {
  __m128i totals = _mm_setzero_si128();
  for (int t = 0; t < taps; t += 4) {
    const __m128i paired = PairUpFourPixels(pixels + 3 * (run + t));
    // Each pair word holds two 16-bit weights, and madd multiplies two neighbouring values by them
    // and adds the products: bytes 10 and 20 with weights 3 and 5 give 130.
    const __m128i first = _mm_madd_epi16(_mm_cvtepu8_epi16(paired), _mm_set1_epi32(static_cast<int>(pairs[t / 2])));
    const __m128i second = _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_srli_si128(paired, 8)),
                                          _mm_set1_epi32(static_cast<int>(pairs[t / 2 + 1])));
    totals = _mm_add_epi32(totals, _mm_add_epi32(first, second));
  }
  return totals;
}

// Handles taps that are not adjacent, fetching each pixel through its index, two per pass. It
// yields the same lane layout as RunTotals, so the caller can store either result alike.
VORN_SSE41 __m128i GatherTotals(const std::uint8_t* pixels, const std::int32_t* index, const std::uint32_t* pairs,
                                int taps) {
  __m128i totals = _mm_setzero_si128();
  for (int t = 0; t < taps; t += 2) {
    // Interleaving puts the same channel of both pixels side by side, with the pixel of index[t]
    // first, so it meets the low half of the pair word.
    const __m128i ab = _mm_unpacklo_epi8(LoadPixel(pixels, index[t]), LoadPixel(pixels, index[t + 1]));
    const __m128i w = _mm_set1_epi32(static_cast<int>(pairs[t / 2]));
    totals = _mm_add_epi32(totals, _mm_madd_epi16(_mm_cvtepu8_epi16(ab), w));
  }
  return totals;
}

VORN_SSE41 void Horizontal3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  const std::int32_t* index = axis.index.data();
  const std::uint32_t* pairs = axis.weightPair.data();
  // The pair pointer moves half as far as the index pointer because one word covers two taps.
  for (int i = 0; i < axis.count; ++i, index += axis.taps, pairs += axis.taps / 2) {
    // A negative run marks a position whose taps must be gathered; otherwise it is the first pixel
    // of the run.
    const int run = axis.run[static_cast<size_t>(i)];
    const __m128i totals =
        run >= 0 ? RunTotals(pixels, run, pairs, axis.taps) : GatherTotals(pixels, index, pairs, axis.taps);
    StorePixel(totals, i, axis, out);
  }
}

// One channel across, four destination samples at a time where all four
// read runs inside the row (padding taps continue a run, so a run of
// `taps` samples must end by axis.sampleEnd) and resolve through the
// float reciprocal; any other sample one tap at a time, as the plain loop.
VORN_SSE41 inline __m128i EightSampleTotals(const std::uint8_t* samples, const std::int16_t* weights) {
  const __m128i values = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)));
  return _mm_madd_epi16(values, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
}

VORN_SSE41 inline __m128i FourSampleTotals(const std::uint8_t* samples, const std::int16_t* weights) {
  std::int32_t four;
  // Copies exactly four bytes, with no demand on the alignment of samples.
  std::memcpy(&four, samples, sizeof four);
  const __m128i values = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(four));
  return _mm_madd_epi16(values, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights)));
}

// Partial totals of one run, to be added across the four lanes.
VORN_SSE41 inline __m128i RunSampleTotals(const std::uint8_t* samples, const std::int16_t* weights, int taps) {
  __m128i totals = _mm_setzero_si128();
  int t = 0;
  for (; t + 8 <= taps; t += 8) totals = _mm_add_epi32(totals, EightSampleTotals(samples + t, weights + t));
  // One group of four finishes the list, so taps must be a multiple of 4: 12 taps take one eight
  // and one four.
  if (t < taps) totals = _mm_add_epi32(totals, FourSampleTotals(samples + t, weights + t));
  return totals;
}

VORN_SSE41 inline bool FourRunsInside(const KernelAxis& axis, int i) {
  for (int k = i; k < i + 4; ++k) {
    const int run = axis.run[static_cast<size_t>(k)];
    // With run 10, 8 taps and sampleEnd 17 the read would end at 18, so the group is refused. A
    // zero reciprocal means the quotient cannot be taken by multiplying.
    if (run < 0 || run + axis.taps > axis.sampleEnd || axis.reciprocal[static_cast<size_t>(k)] == 0.0f) return false;
  }
  return true;
}

VORN_SSE41 void Horizontal1(const std::uint8_t* samples, std::uint8_t* out, const KernelAxis& axis) {
  const int taps = axis.taps;
  const std::int16_t* weights = axis.weight.data();
  int i = 0;
  for (; i + 4 <= axis.count; i += 4) {
    if (!FourRunsInside(axis, i)) {
      // One unfit position sends all four to the scalar loop, which keeps the groups in step with
      // i.
      ResolveSamples1(samples, out, axis, i, i + 4);
      continue;
    }
    __m128i partial[4];
    for (int k = 0; k < 4; ++k) {
      const size_t list = static_cast<size_t>(i + k);
      partial[k] = RunSampleTotals(samples + axis.run[list], weights + list * static_cast<size_t>(taps), taps);
    }
    // Two rounds of pairwise adds collapse each partial into one lane, leaving the total of
    // position i + k in lane k, the same order as the four reciprocals loaded next.
    const __m128i totals =
        _mm_hadd_epi32(_mm_hadd_epi32(partial[0], partial[1]), _mm_hadd_epi32(partial[2], partial[3]));
    const __m128i q = Quotients(totals, _mm_loadu_ps(axis.reciprocal.data() + i));
    // Both packs saturate, so -3 becomes 0 and 300 becomes 255. The four results end up in the
    // lowest four bytes.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
    const std::int32_t packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(out + i, &packed, sizeof packed);
  }
  // Finishes the positions that do not fill a group: with a count of 10, these are 8 and 9.
  ResolveSamples1(samples, out, axis, i, axis.count);
}

VORN_SSE41 void Vertical(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                         float reciprocal, std::uint8_t* out, int bytes, RowWrite write) {
  int x = 0;
  if (reciprocal != 0.0f) {
    // Built once per call, since the same rows and weights serve every chunk.
    const std::vector<RowPair> pairs = PairRows(rows, weights, taps);
    const __m128 r = _mm_set1_ps(reciprocal);
    const __m128i zero = _mm_setzero_si128();
    // The inner x is the byte offset of one 16-byte chunk, while the outer x receives the returned
    // position where the scalar loop takes over.
    x = x86::StoreRowChunks16(out, bytes, write, [&](int x) VORN_SSE41 {
      __m128i t0 = zero, t1 = zero, t2 = zero, t3 = zero;
      for (const RowPair& p : pairs) {
        const __m128i w = _mm_set1_epi32(static_cast<int>(p.weights));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.first + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.second + x));
        const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
        const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
        // Alternating bytes of the two rows lets madd add both weighted rows per column. t0 to t3
        // hold columns 0-3, 4-7, 8-11 and 12-15.
        t0 = _mm_add_epi32(t0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), w));
        t1 = _mm_add_epi32(t1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), w));
        t2 = _mm_add_epi32(t2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), w));
        t3 = _mm_add_epi32(t3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), w));
      }
      // Packing in the order t0 to t3 restores the column order that the unpacking split up.
      const __m128i low = _mm_packs_epi32(Quotients(t0, r), Quotients(t1, r));
      const __m128i high = _mm_packs_epi32(Quotients(t2, r), Quotients(t3, r));
      return _mm_packus_epi16(low, high);
    });
  }
  // If the reciprocal was zero, x is still 0 and this call does the entire row.
  VerticalBytes(rows, weights, taps, weightTotal, out, x, bytes);
}

}  // namespace

const KernelRowKernels& Sse41KernelRows() {
  static const KernelRowKernels rows{Horizontal3, Horizontal1, Vertical};
  return rows;
}

}  // namespace vorn
