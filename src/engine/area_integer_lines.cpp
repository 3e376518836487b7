/*
 * Weighted sums of pixel lines in 16-bit integers, down over several rows and across over
 * neighbouring pixels, with a final shift back to bytes. SumRowsDown turns source bytes into
 * 16-bit sums, IntegerColumns combines such a line across into three channels per destination
 * column, and SumLinesDown or ShiftToBytes brings 16-bit values down to bytes. All the sums are
 * kept modulo 65536, so results are exact only while the weights keep every total within 16 bits.
 */
#include "engine/area_integer_lines.h"

#include <immintrin.h>

#include <algorithm>

#include "engine/kernel_rows.h"

// The compiler builds an AVX2 body and a baseline one, and the choice between them is made at load
// time from the CPU.
#define VORN_CLONES __attribute__((target_clones("avx2", "default")))

namespace vorn {

// In blocks that stay in the first-level cache, row by row inside a
// block: each inner loop is one contiguous pass the compiler widens into
// vectors.
constexpr size_t kBlock = 1024;

// Needs at least one tap. Weights adding up to 257 or less cannot overflow, since 257 * 255 =
// 65535.
VORN_CLONES void SumRowsDown(const std::uint8_t* const* rows, const std::uint16_t* weights, size_t taps,
                             std::uint16_t* line, size_t count) {
  for (size_t from = 0; from < count; from += kBlock) {
    const size_t n = std::min(kBlock, count - from);
    std::uint16_t* sums = line + from;
    for (size_t r = 0; r < taps; ++r) {
      // Fetches each row two blocks ahead, one 64-byte step at a time, stopping at the row's end.
      for (size_t x = from + 2 * kBlock; x < std::min(count, from + 3 * kBlock); x += 64)
        __builtin_prefetch(rows[r] + x);
    }
    // The first row assigns instead of adding, so the line's old contents don't matter.
    const std::uint16_t w0 = weights[0];
    const std::uint8_t* r0 = rows[0] + from;
    for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(w0 * r0[x]);
    for (size_t r = 1; r < taps; ++r) {
      const std::uint16_t w = weights[r];
      const std::uint8_t* row = rows[r] + from;
      for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + w * row[x]);
    }
  }
}

// The shift drops the fraction without rounding: weights 1 and 3 with shift 2 turn 100 and 200
// into 700 >> 2 = 175.
VORN_CLONES void SumLinesDown(const std::uint16_t* const* lines, const std::uint16_t* weights, size_t taps, int shift,
                              std::uint8_t* out, size_t count) {
  if (taps == 2) {
    // The common case (interpolating down) in one pass.
    const std::uint16_t w0 = weights[0], w1 = weights[1];
    const std::uint16_t* a = lines[0];
    const std::uint16_t* b = lines[1];
    for (size_t x = 0; x < count; ++x) {
      out[x] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w0 * a[x] + w1 * b[x]) >> shift);
    }
    return;
  }
  // Wide sums wait here for one block, because the output has room for bytes only.
  std::uint16_t sums[kBlock];
  for (size_t from = 0; from < count; from += kBlock) {
    const size_t n = std::min(kBlock, count - from);
    const std::uint16_t w0 = weights[0];
    const std::uint16_t* l0 = lines[0] + from;
    for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(w0 * l0[x]);
    for (size_t r = 1; r < taps; ++r) {
      const std::uint16_t w = weights[r];
      const std::uint16_t* line = lines[r] + from;
      for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + w * line[x]);
    }
    for (size_t x = 0; x < n; ++x) out[from + x] = static_cast<std::uint8_t>(sums[x] >> shift);
  }
}

VORN_CLONES void ShiftToBytes(const std::uint16_t* line, int shift, std::uint8_t* out, size_t count) {
  for (size_t x = 0; x < count; ++x) out[x] = static_cast<std::uint8_t>(line[x] >> shift);
}

IntegerColumns::IntegerColumns(const std::vector<IntegerTaps>& taps, int sourceWidth) {
  for (const IntegerTaps& t : taps) count_ = std::max(count_, static_cast<int>(t.weights.size()));
  weights_.assign(taps.size() * static_cast<size_t>(count_), 0);
  for (size_t d = 0; d < taps.size(); ++d) {
    // A window that would pass the right edge moves left, its weights moving right to match. With
    // width 10 and count 3, a lone weight for pixel 9 starts at 7 and lands in slot 2. This needs
    // count_ to be no larger than sourceWidth.
    const int start = std::min(taps[d].first, sourceWidth - count_);
    first_.push_back(start);
    std::copy(taps[d].weights.begin(), taps[d].weights.end(),
              weights_.begin() + static_cast<std::ptrdiff_t>(d * static_cast<size_t>(count_) +
                                                             static_cast<size_t>(taps[d].first - start)));
  }
  // An odd last column gets no pair here; SumAcrossFrom handles it from weights_.
  const size_t pairs = taps.size() / 2, count = static_cast<size_t>(count_);
  paired_.resize(pairs * count * 16);
  for (size_t k = 0; k < pairs; ++k) {
    for (size_t i = 0; i < count; ++i) {
      std::uint16_t* lanes = paired_.data() + (k * count + i) * 16;
      std::fill_n(lanes, 8, weights_[2 * k * count + i]);
      std::fill_n(lanes + 8, 8, weights_[(2 * k + 1) * count + i]);
    }
  }
}

// All three channels of a destination pixel in one vector of eight lanes;
// the other five are overwritten by the next pixel's store.
void IntegerColumns::SumAcrossFrom(size_t from, const std::uint16_t* line, std::uint16_t* out) const {
  const std::uint16_t* w = weights_.data() + from * static_cast<size_t>(count_);
  for (size_t d = from; d < first_.size(); ++d) {
    const std::uint16_t* p = line + 3 * static_cast<size_t>(first_[d]);
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < count_; ++i, p += 3) {
      // Loads eight values though three count, so the line must be readable five values past its
      // last pixel.
      const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(values, _mm_set1_epi16(static_cast<short>(*w++))));
    }
    // The last column's store also runs five values past its pixel, so the output needs that room.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d), sum);
  }
}

__attribute__((target("avx2"))) size_t IntegerColumns::SumAcrossInPairs(const std::uint16_t* line,
                                                                        std::uint16_t* out) const {
  const std::uint16_t* w = paired_.data();
  size_t d = 0;
  for (; d + 2 <= first_.size(); d += 2) {
    const std::uint16_t* p = line + 3 * static_cast<size_t>(first_[d]);
    const std::uint16_t* q = line + 3 * static_cast<size_t>(first_[d + 1]);
    __m256i sum = _mm256_setzero_si256();
    for (int i = 0; i < count_; ++i, p += 3, q += 3, w += 16) {
      const __m256i values =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
      sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(values, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
    }
    // Low half first: its five spare lanes spill over the next pixel, which the second store then
    // puts right.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d), _mm256_castsi256_si128(sum));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d + 3), _mm256_extracti128_si256(sum, 1));
  }
  // The first column not yet written, where SumAcrossFrom takes over.
  return d;
}

void IntegerColumns::SumAcross(const std::uint16_t* line, std::uint16_t* out) const {
  // Checked at run time because the paired loop holds AVX2 instructions; with 0 done, the 128-bit
  // loop covers every column.
  const size_t done = ActiveSimdLevel() >= SimdLevel::Avx2 ? SumAcrossInPairs(line, out) : 0;
  SumAcrossFrom(done, line, out);
}

}  // namespace vorn
