/*
 * Blends pairs of bytes with AVX2, across for enlarging 24-bit rows and down for mixing two rows.
 * Across, the constructor turns the column table into two-tap windows and marks the chunks fit for
 * the shorter arithmetic; Run then chooses per chunk and gives leftover bytes to the scalar
 * BlendBytes. Down, LinearBlendDown chooses by fraction between a copy, a shift and the full
 * multiply-add. Its return value tells the caller where to go on if the chunks stopped early.
 */
#include "engine/linear/linear_blend.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/rows/row_copy.h"
#include "engine/rows/row_stores_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

constexpr int kLowBits = 8;

// A 17-bit fraction has a high part of at most 511, so the doubled value stays within 1022 and is
// positive as a signed 16-bit lane. For fraction 70000 the high part is 273, stored as 546, and
// the low part is 112.
std::uint16_t DoubledHigh(int fraction) { return static_cast<std::uint16_t>(2 * (fraction >> kLowBits)); }
std::uint16_t Low(int fraction) { return static_cast<std::uint16_t>(fraction & ((1 << kLowBits) - 1)); }

std::vector<TwoTapPixel> PixelsOf(const LinearColumns& columns, int sourceWidth) {
  std::vector<TwoTapPixel> pixels;
  for (size_t j = 0; j < columns.q.size(); ++j) {
    const int fraction = columns.p[j];
    pixels.push_back({columns.q[j], std::min(columns.q[j] + 1, sourceWidth - 1), DoubledHigh(fraction), Low(fraction)});
  }
  return pixels;
}

// a + (d x f >> 17) for sixteen 16-bit lanes, d = b - a, with the split
// fraction in the lanes of `high` (2 x high) and `low`.
VORN_AVX2 inline __m256i Interpolate16(__m256i a, __m256i b, __m256i high, __m256i low) {
  const __m256i d = _mm256_sub_epi16(b, a);
  // A byte difference lies in -255..255, so d x 128 is at most 32640 in size and still fits a
  // signed 16-bit lane. Wider inputs would overflow here.
  const __m256i scaled = _mm256_slli_epi16(d, 7);
  // Interleaving puts d x 128 beside 2 x high and d beside low, so each multiply-add sums the two
  // products into one exact 32-bit d x f.
  const __m256i first = _mm256_madd_epi16(_mm256_unpacklo_epi16(scaled, d), _mm256_unpacklo_epi16(high, low));
  const __m256i second = _mm256_madd_epi16(_mm256_unpackhi_epi16(scaled, d), _mm256_unpackhi_epi16(high, low));
  // The arithmetic shift rounds toward minus infinity, like the scalar Interpolate: d = -100 with
  // fraction 1 gives -1, not 0. The steps stay in -255..255, so the pack never saturates, and it
  // puts back the lane order the unpacks split.
  const __m256i steps =
      _mm256_packs_epi32(_mm256_srai_epi32(first, kFractionBits), _mm256_srai_epi32(second, kFractionBits));
  return _mm256_add_epi16(a, steps);
}

VORN_AVX2 inline __m256i Lanes(const std::uint16_t* values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

VORN_AVX2 inline __m256i BlendChunk(const std::uint8_t* src, const TwoTapWindows::View& windows, int g) {
  const ChunkBytes picked = PickChunk(windows, src, g);
  return Interpolate16(picked.first, picked.second, Lanes(windows.FirstWeight(g)), Lanes(windows.SecondWeight(g)));
}

// The fraction of a destination byte, from its two weights.
int FractionOf(const TwoTapWindows::ByteTaps& taps) { return (taps.firstWeight << (kLowBits - 1)) | taps.secondWeight; }

constexpr int kShortStep = 512;

}  // namespace

LinearBlendAcross::LinearBlendAcross(const LinearColumns& columns, int sourceWidth)
    : windows_(PixelsOf(columns, sourceWidth), sourceWidth) {
  constexpr int kChunk = TwoTapWindows::kChunk;
  const auto chunks = static_cast<size_t>(windows_.Chunks());
  shortFractions_.assign(chunks, 0);
  doubledShortFractions_.assign(chunks * kChunk, 0);
  for (size_t g = 0; g < chunks; ++g) {
    bool allShort = true;
    for (size_t b = kChunk * g; b < kChunk * (g + 1); ++b) {
      const int fraction = FractionOf(windows_.TapsOf(static_cast<int>(b)));
      allShort = allShort && fraction % kShortStep == 0;
      // Stored for every byte, even in a chunk that turns out not to be short, where Run ignores
      // it. Enlarging by 2 gives the fraction 65536, so f' is 128 and 256 is stored.
      doubledShortFractions_[b] = static_cast<std::uint16_t>(2 * (fraction / kShortStep));
    }
    shortFractions_[g] = allShort ? 1 : 0;
  }
}

void LinearBlendAcross::BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int b = first; b < end; ++b) {
    const TwoTapWindows::ByteTaps t = windows_.TapsOf(b);
    out[b] = static_cast<std::uint8_t>(Interpolate(src[t.first], src[t.second], FractionOf(t)));
  }
}

VORN_AVX2 void LinearBlendAcross::Run(const std::uint8_t* src, std::uint8_t* out) const {
  RunInChunkPairs(
      windows_, out,
      [&](const TwoTapWindows::View& view, int g) VORN_AVX2 {
        const auto chunk = static_cast<size_t>(g);
        // A single fraction that is no multiple of 512 sends the whole chunk through the full
        // multiply-add.
        if (shortFractions_[chunk] == 0) return BlendChunk(src, view, g);
        const ChunkBytes picked = PickChunk(view, src, g);
        return BlendLanes(picked.first, picked.second,
                          Lanes(doubledShortFractions_.data() + TwoTapWindows::kChunk * chunk));
      },
      [&](int first, int end) { BlendBytes(src, out, first, end); });
}

namespace {

// A fraction of 2^k takes (b - a) >> (17 - k), arithmetic, as d x f >> 17
// rounds down alike.
VORN_AVX2 int ShiftDown(const std::uint8_t* a, const std::uint8_t* b, int shift, std::uint8_t* out, int bytes,
                        RowWrite write) {
  const __m256i zero = _mm256_setzero_si256();
  const __m128i by = _mm_cvtsi32_si128(shift);
  const auto step = [&](__m256i top, __m256i bottom) VORN_AVX2 {
    // A count above 15 fills the lane with its sign bit, so fractions 1 and 2 (shifts 17 and 16)
    // still give 0 or -1, as the 32-bit scalar shift does.
    return _mm256_add_epi16(top, _mm256_sra_epi16(_mm256_sub_epi16(bottom, top), by));
  };
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i first = step(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero));
    const __m256i second = step(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero));
    return _mm256_packus_epi16(first, second);
  });
}

}  // namespace

VORN_AVX2 int LinearBlendDown(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes,
                              RowWrite write) {
  if (fraction == 0) {
    CopyRow(out, a, bytes, write);  // a + 0
    return bytes;
  }
  // Fraction 65536 has 16 trailing zeros, so the shift is 1: from 10 to 13 the step is 3 >> 1 = 1,
  // and from 13 to 10 it is -3 >> 1 = -2, both giving 11. Zero has to be handled before this, as
  // it has no single bit.
  if (std::has_single_bit(static_cast<unsigned>(fraction))) {
    return ShiftDown(a, b, kFractionBits - std::countr_zero(static_cast<unsigned>(fraction)), out, bytes, write);
  }
  const __m256i high = _mm256_set1_epi16(static_cast<short>(DoubledHigh(fraction)));
  const __m256i low = _mm256_set1_epi16(static_cast<short>(Low(fraction)));
  const __m256i zero = _mm256_setzero_si256();
  return x86::StoreRowChunks32(out, bytes, write, [&](int x) VORN_AVX2 {
    const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i first = Interpolate16(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), high, low);
    const __m256i second =
        Interpolate16(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), high, low);
    // The unpacks and the pack work inside 128-bit lanes and undo each other.
    return _mm256_packus_epi16(first, second);
  });
}

}  // namespace vorn
