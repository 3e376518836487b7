// Pieces shared by the SSE4.1 and AVX2 row loops of the resamplers: helpers
// compiled for SSE4.1 or AVX2, which AVX2 functions may call and inline.
// Callers must have checked the processor first.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/rows/row_stores_x86.h"
#include "engine/rows/vector_level.h"
#include "engine/taps/kernel_arithmetic.h"
#include "engine/taps/kernel_axis.h"

namespace vorn::x86 {

// Shrinking reads source rows faster than the hardware fetches ahead
// across their pages: the row loops ask for the bytes this far ahead (a
// prefetch never faults, past the row or not).
constexpr int kPrefetchAhead = 2048;

VORN_SSE41 inline void PrefetchAhead(const std::uint8_t* at) {
  _mm_prefetch(reinterpret_cast<const char*>(at) + kPrefetchAhead, _MM_HINT_T0);
}

VORN_SSE41 inline __m128i LoadPixel(const std::uint8_t* pixels, int index) {
  // The fourth byte belongs to the next pixel (or the slack); its total is
  // never stored.
  std::int32_t v;
  std::memcpy(&v, pixels + 3 * index, 4);
  return _mm_cvtsi32_si128(v);
}

// Blue, green and red of pixels 0 and 1 interleaved, then of pixels 2 and
// 3, from four consecutive 3-byte pixels: one load and one shuffle.
VORN_SSE41 inline __m128i PairUpFourPixels(const std::uint8_t* first) {
  const __m128i order = _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), order);
}

// Truncated total x reciprocal (+ bias), as 32-bit integers.
VORN_SSE41 inline __m128i Quotients(__m128i totals, __m128 reciprocal) {
  const __m128 scaled = _mm_mul_ps(_mm_cvtepi32_ps(totals), reciprocal);
  return _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(kResolveBias)));
}

// The same for eight totals.
VORN_AVX2 inline __m256i Quotients(__m256i totals, __m256 reciprocal) {
  const __m256 scaled = _mm256_mul_ps(_mm256_cvtepi32_ps(totals), reciprocal);
  return _mm256_cvttps_epi32(_mm256_add_ps(scaled, _mm256_set1_ps(kResolveBias)));
}

// Resolves the blue, green and red totals of destination pixel i.
VORN_SSE41 inline void StorePixel(__m128i totals, int i, const KernelAxis& axis, std::uint8_t* out) {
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
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
  const std::int32_t packed = _mm_cvtsi128_si32(bytes);
  // The fourth byte lands on the next pixel, which is written after this
  // one; the last pixel must not spill past its row.
  std::memcpy(pixel, &packed, i + 1 < axis.count ? 4 : 3);
}

// Stores the low 12 bytes of `bytes` (four 3-byte pixels) and nothing
// past them: the store for a row's last pixels.
VORN_SSE41 inline void StoreTwelveBytes(__m128i bytes, std::uint8_t* out) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  const std::int32_t last = _mm_extract_epi32(bytes, 2);
  std::memcpy(out + 8, &last, 4);
}

// Stores four 3-byte pixels from 32-bit channel values in 0..255 (values
// outside saturate): pixels 0 and 1 in `first`, 2 and 3 in `second`, blue,
// green, red and a spare per 128-bit half. Exactly 12 bytes are written.
VORN_AVX2 inline void StoreFourPixelValues(__m256i first, __m256i second, std::uint8_t* out) {
  const __m256i words = _mm256_packs_epi32(first, second);  // halves: pixels 0, 2 | 1, 3
  const __m256i bytes = _mm256_packus_epi16(words, words);
  // In-lane work only: the cross-lane permutes are microcoded on some
  // processors.
  const __m128i ordered = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  const __m128i packed =
      _mm_shuffle_epi8(ordered, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  StoreTwelveBytes(packed, out);
}

// Two rows of a vertical list with their weights packed for multiply-add
// (first weight low); an odd last row pairs with itself at weight 0.
struct RowPair {
  const std::uint8_t* first;
  const std::uint8_t* second;
  std::uint32_t weights;
};

inline std::vector<RowPair> PairRows(const std::uint8_t* const* rows, const std::int16_t* weights, int taps) {
  std::vector<RowPair> pairs;
  pairs.reserve(static_cast<size_t>(taps + 1) / 2);
  for (int t = 0; t < taps; t += 2) {
    const bool single = t + 1 == taps;
    const std::uint32_t w = static_cast<std::uint16_t>(weights[t]) |
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(single ? 0 : weights[t + 1])) << 16;
    pairs.push_back({rows[t], single ? rows[t] : rows[t + 1], w});
  }
  return pairs;
}

}  // namespace vorn::x86
