// SSE4.1 versions of the kernel row loops. Compiled for SSE4.1 function by
// function, and only called when the processor has it.
#include <immintrin.h>

#include <cstring>
#include <vector>

#include "engine/kernel_arithmetic.h"
#include "engine/kernel_rows.h"

#define VORN_SSE41 __attribute__((target("sse4.1")))

namespace vorn {
namespace {

VORN_SSE41 inline __m128i LoadPixel(const std::uint8_t* pixels, int index) {
  // The fourth byte belongs to the next pixel (or the slack); its total is
  // never stored.
  std::int32_t v;
  // Copying through memcpy puts no alignment demand on the address, which matters because pixels
  // start at multiples of 3.
  std::memcpy(&v, pixels + 3 * index, 4);
  return _mm_cvtsi32_si128(v);
}

// Truncated total x reciprocal (+ bias), as 32-bit integers.
VORN_SSE41 inline __m128i Quotients(__m128i totals, __m128 reciprocal) {
  const __m128 scaled = _mm_mul_ps(_mm_cvtepi32_ps(totals), reciprocal);
  // The conversion cuts toward zero whatever the rounding mode is, so the bias has to go in first:
  // a sum of 254.9 becomes 254.
  return _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(kResolveBias)));
}

// Turns the three channel totals of destination pixel i into bytes. A reciprocal of zero sends the
// totals through ResolveChannel one channel at a time instead. Callers must store pixels in
// ascending order of i, since the four-byte write spoils the first byte of the pixel to the right.
VORN_SSE41 void StorePixel(__m128i totals, int i, const KernelAxis& axis, std::uint8_t* out) {
  const float reciprocal = axis.reciprocal[static_cast<size_t>(i)];
  std::uint8_t* pixel = out + 3 * i;
  if (reciprocal == 0.0f) {
    alignas(16) std::int32_t t[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), totals);
    const int total = axis.weightTotal[static_cast<size_t>(i)];
    for (int c = 0; c < 3; ++c) pixel[c] = ResolveChannel(t[c], total);
    return;
  }
  const __m128i q = Quotients(totals, _mm_set1_ps(reciprocal));
  // Both packs saturate, so quotients outside a byte are clamped and do not wrap: 300 becomes 255
  // and -5 becomes 0.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
  const std::int32_t packed = _mm_cvtsi128_si32(bytes);
  // The fourth byte lands on the next pixel, which is written after this
  // one; the last pixel must not spill past its row.
  std::memcpy(pixel, &packed, i + 1 < axis.count ? 4 : 3);
}

// Blue, green and red of pixels 0 and 1 interleaved, then of pixels 2 and
// 3, from four consecutive 3-byte pixels.
VORN_SSE41 inline __m128i PairUpFourPixels(const std::uint8_t* first) {
  // An index of -1 writes a zero byte, which keeps the unused fourth total at 0. The load takes 16
  // bytes for 12 that are used, so the four bytes after the last pixel must be readable.
  const __m128i order = _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), order);
}

// Sums the taps of one destination pixel when they are consecutive from source pixel run. It takes
// four taps per step, so taps must be a multiple of 4; the step at t = 4 uses pairs[2] and
// pairs[3].
VORN_SSE41 __m128i RunTotals(const std::uint8_t* pixels, int run, const std::uint32_t* pairs, int taps) {
  __m128i totals = _mm_setzero_si128();
  for (int t = 0; t < taps; t += 4) {
    const __m128i paired = PairUpFourPixels(pixels + 3 * (run + t));
    // The multiply-add weighs a channel's two neighbouring samples by the low and high halves of
    // the weight entry and adds them, leaving one 32-bit sum per channel.
    const __m128i first = _mm_madd_epi16(_mm_cvtepu8_epi16(paired), _mm_set1_epi32(static_cast<int>(pairs[t / 2])));
    const __m128i second = _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_srli_si128(paired, 8)),
                                          _mm_set1_epi32(static_cast<int>(pairs[t / 2 + 1])));
    totals = _mm_add_epi32(totals, _mm_add_epi32(first, second));
  }
  return totals;
}

// Forms the same sums for taps at arbitrary places, repeated ones included, by loading each pixel
// through its own index. Two taps go per step, so taps must be even.
VORN_SSE41 __m128i GatherTotals(const std::uint8_t* pixels, const std::int32_t* index, const std::uint32_t* pairs,
                                int taps) {
  __m128i totals = _mm_setzero_si128();
  for (int t = 0; t < taps; t += 2) {
    const __m128i ab = _mm_unpacklo_epi8(LoadPixel(pixels, index[t]), LoadPixel(pixels, index[t + 1]));
    const __m128i w = _mm_set1_epi32(static_cast<int>(pairs[t / 2]));
    totals = _mm_add_epi32(totals, _mm_madd_epi16(_mm_cvtepu8_epi16(ab), w));
  }
  return totals;
}

VORN_SSE41 void Horizontal3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  const std::int32_t* index = axis.index.data();
  const std::uint32_t* pairs = axis.weightPair.data();
  // A destination pixel owns taps indexes but half as many weight entries, as one entry holds two
  // weights. Both pointers advance even when a run leaves index unread.
  for (int i = 0; i < axis.count; ++i, index += axis.taps, pairs += axis.taps / 2) {
    const int run = axis.run[static_cast<size_t>(i)];
    const __m128i totals =
        run >= 0 ? RunTotals(pixels, run, pairs, axis.taps) : GatherTotals(pixels, index, pairs, axis.taps);
    StorePixel(totals, i, axis, out);
  }
}

// Two rows that share one multiply-add. The pointers are borrowed from the caller's row list, and
// weights repeats the same 16-bit pair in all four lanes.
struct RowPair {
  const std::uint8_t* first;
  const std::uint8_t* second;
  __m128i weights;
};

VORN_SSE41 std::vector<RowPair> PairRows(const std::uint8_t* const* rows, const std::int16_t* weights, int taps) {
  std::vector<RowPair> pairs;
  pairs.reserve(static_cast<size_t>(taps + 1) / 2);
  for (int t = 0; t < taps; t += 2) {
    // With 5 taps the last pair is row 4 twice, the second time at weight 0: both pointers can be
    // loaded and nothing extra is added.
    const bool single = t + 1 == taps;
    // The 16-bit unsigned casts stop a negative first weight from spreading its sign over the
    // second: -1 and 2 give 0x0002FFFF.
    const std::uint32_t w = static_cast<std::uint16_t>(weights[t]) |
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(single ? 0 : weights[t + 1])) << 16;
    pairs.push_back({rows[t], single ? rows[t] : rows[t + 1], _mm_set1_epi32(static_cast<int>(w))});
  }
  return pairs;
}

VORN_SSE41 void Vertical(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                         float reciprocal, std::uint8_t* out, int bytes) {
  int x = 0;
  if (reciprocal != 0.0f) {
    const std::vector<RowPair> pairs = PairRows(rows, weights, taps);
    const __m128 r = _mm_set1_ps(reciprocal);
    const __m128i zero = _mm_setzero_si128();
    // Only full 16-byte steps run here. For 50 bytes x ends at 48, and VerticalBytes finishes the
    // last 2; with a zero reciprocal x stays 0 and it does the whole row.
    for (; x + 16 <= bytes; x += 16) {
      __m128i t0 = zero, t1 = zero, t2 = zero, t3 = zero;
      for (const RowPair& p : pairs) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.first + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.second + x));
        const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
        const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
        // t0 to t3 collect bytes 0-3, 4-7, 8-11 and 12-15, so packing them in that order restores
        // the row's byte order.
        t0 = _mm_add_epi32(t0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), p.weights));
        t1 = _mm_add_epi32(t1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), p.weights));
        t2 = _mm_add_epi32(t2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), p.weights));
        t3 = _mm_add_epi32(t3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), p.weights));
      }
      const __m128i low = _mm_packs_epi32(Quotients(t0, r), Quotients(t1, r));
      const __m128i high = _mm_packs_epi32(Quotients(t2, r), Quotients(t3, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
  }
  VerticalBytes(rows, weights, taps, weightTotal, out, x, bytes);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference can be
// kept. Its single-channel entry is the scalar one.
const KernelRowKernels& Sse41KernelRows() {
  static const KernelRowKernels rows{Horizontal3, ScalarKernelRows().horizontal1, Vertical};
  return rows;
}

}  // namespace vorn
