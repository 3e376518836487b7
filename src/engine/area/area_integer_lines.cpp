/*
 * Weighs and adds lines of bytes or 16-bit values, down or across, and shifts finished sums to
 * bytes. Weighted rows, or clamped cubic steps added one after another into an accumulator, give
 * lines of 16-bit sums; these are combined across by the column table, combined down, or shifted
 * straight to bytes. Most entry points let an AVX2 loop take whole vectors and report how far it
 * came, then a plain loop resumes at that index, so both must give identical values. No state is
 * kept between calls except the column table, which is fixed at construction.
 */
#include "engine/area/area_integer_lines.h"

#include <immintrin.h>

#include <algorithm>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/row_stores_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

// In blocks that stay in the first-level cache, row by row inside a
// block: each inner loop is one contiguous pass the compiler widens into
// vectors.
constexpr size_t kBlock = 1024;

// sums[x] = the sum of weights[r] x lines[r][from + x], x < n.
template <typename Value>
VORN_LOOP_BODY void SumBlockDown(const Value* const* lines, const std::uint16_t* weights, size_t taps, size_t from,
                                 size_t n, std::uint16_t* sums) {
  // The first line assigns instead of adding, so `sums` may hold old values on entry; in return
  // `taps` must be at least 1.
  const std::uint16_t w0 = weights[0];
  const Value* l0 = lines[0] + from;
  for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(w0 * l0[x]);
  for (size_t r = 1; r < taps; ++r) {
    const std::uint16_t w = weights[r];
    const Value* line = lines[r] + from;
    for (size_t x = 0; x < n; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + w * line[x]);
  }
}

VORN_LOOP_BODY void SumRowsDownLoop(const std::uint8_t* const* rows, const std::uint16_t* weights, size_t taps,
                                    std::uint16_t* line, size_t count) {
  // While one block is summed, the block two further on is fetched, one touch per 64 bytes: at
  // from = 0 that is bytes 2048 to 3071 of each row. The min with `count` keeps the touches inside
  // the row, and the last two blocks ask for nothing.
  for (size_t from = 0; from < count; from += kBlock) {
    for (size_t r = 0; r < taps; ++r) {
      for (size_t x = from + 2 * kBlock; x < std::min(count, from + 3 * kBlock); x += 64)
        __builtin_prefetch(rows[r] + x);
    }
    SumBlockDown(rows, weights, taps, from, std::min(kBlock, count - from), line + from);
  }
}

}  // namespace

VORN_LOOP_PER_LEVEL(SumRowsDown,
                    (const std::uint8_t* const* rows, const std::uint16_t* weights, size_t taps, std::uint16_t* line,
                     size_t count),
                    (rows, weights, taps, line, count), SumRowsDownLoop)

namespace {

VORN_AVX2_INLINE __m256i LoadLanes(const std::uint16_t* values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

// w0 x a + w1 x b for sixteen 16-bit lanes, modulo 2^16 as the sums are.
struct WeightedSum {
  __m256i w0, w1;
  VORN_AVX2_INLINE __m256i operator()(const std::uint16_t* a, const std::uint16_t* b) const {
    return _mm256_add_epi16(_mm256_mullo_epi16(LoadLanes(a), w0), _mm256_mullo_epi16(LoadLanes(b), w1));
  }
};

// The same where both weights are 1 (halfway down when interpolating by 2).
struct PlainSum {
  VORN_AVX2_INLINE __m256i operator()(const std::uint16_t* a, const std::uint16_t* b) const {
    return _mm256_add_epi16(LoadLanes(a), LoadLanes(b));
  }
};

// The same where the second weight is 0 (a destination row on a source
// row when interpolating by 2).
struct FirstOnly {
  // The second line is never read here, so the caller may pass any pointer for it.
  __m256i w0;
  VORN_AVX2_INLINE __m256i operator()(const std::uint16_t* a, const std::uint16_t*) const {
    return _mm256_mullo_epi16(LoadLanes(a), w0);
  }
};

// Two lines (interpolating down) in one pass, 32 values per step: the low
// bytes of sum(a, b) >> shift. Returns the values done.
template <typename Sum>
VORN_AVX2_INLINE size_t SumTwoLinesDownBy(const std::uint16_t* a, const std::uint16_t* b, const Sum& sum, int shift,
                                          std::uint8_t* out, size_t count) {
  const __m128i by = _mm_cvtsi32_si128(shift);
  const auto sixteen = [&](size_t at) VORN_AVX2 {
    // Without the mask the pack would saturate: a shifted value of 300 must give 44, its low byte,
    // not 255.
    return _mm256_and_si256(_mm256_srl_epi16(sum(a + at, b + at), by), _mm256_set1_epi16(0xFF));
  };
  const int done = x86::StoreRowChunks32(out, static_cast<int>(count), RowWrite::kStreamed, [&](int x) VORN_AVX2 {
    const size_t at = static_cast<size_t>(x);
    // The pack works within each 128-bit half and leaves the quarters as values 0-7, 16-23, 8-15,
    // 24-31; 0xD8 swaps the middle two to restore the order.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(sixteen(at), sixteen(at + 16)), 0xD8);
  });
  return static_cast<size_t>(done);
}

VORN_AVX2 size_t SumTwoLinesDown(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* weights,
                                 int shift, std::uint8_t* out, size_t count) {
  // The cheapest sum is chosen once per line, outside the loop. Weights {1, 1} need no multiply,
  // {w, 0} one, and anything else two.
  if (weights[0] == 1 && weights[1] == 1) return SumTwoLinesDownBy(a, b, PlainSum{}, shift, out, count);
  if (weights[1] == 0) {
    return SumTwoLinesDownBy(a, b, FirstOnly{_mm256_set1_epi16(static_cast<short>(weights[0]))}, shift, out, count);
  }
  const WeightedSum sum{_mm256_set1_epi16(static_cast<short>(weights[0])),
                        _mm256_set1_epi16(static_cast<short>(weights[1]))};
  return SumTwoLinesDownBy(a, b, sum, shift, out, count);
}

// Values [done, count), any number of lines, in blocks.
VORN_LOOP_BODY void SumLinesDownFromLoop(size_t done, const std::uint16_t* const* lines, const std::uint16_t* weights,
                                         size_t taps, int shift, std::uint8_t* out, size_t count) {
  // One block of sums lives on the stack and is shifted to bytes before the next block overwrites
  // it, so no full-length line of sums is needed.
  std::uint16_t sums[kBlock];
  for (size_t from = done; from < count; from += kBlock) {
    const size_t n = std::min(kBlock, count - from);
    SumBlockDown(lines, weights, taps, from, n, sums);
    for (size_t x = 0; x < n; ++x) out[from + x] = static_cast<std::uint8_t>(sums[x] >> shift);
  }
}

VORN_LOOP_PER_LEVEL(SumLinesDownFrom,
                    (size_t done, const std::uint16_t* const* lines, const std::uint16_t* weights, size_t taps,
                     int shift, std::uint8_t* out, size_t count),
                    (done, lines, weights, taps, shift, out, count), SumLinesDownFromLoop)
}  // namespace

void SumLinesDown(const std::uint16_t* const* lines, const std::uint16_t* weights, size_t taps, int shift,
                  std::uint8_t* out, size_t count) {
  size_t done = 0;
  // With one line, lines[taps - 1] is lines[0] again, a valid pointer whose weight is 0. With
  // three or more lines `done` stays 0 and the block loop forms the whole row.
  if (taps <= 2 && ActiveSimdLevel() >= SimdLevel::Avx2) {
    // One line is two with the second at weight 0.
    const std::uint16_t pair[2] = {weights[0], taps == 2 ? weights[1] : std::uint16_t{0}};
    done = SumTwoLinesDown(lines[0], lines[taps - 1], pair, shift, out, count);
  }
  SumLinesDownFrom(done, lines, weights, taps, shift, out, count);
}

namespace {

// Sixteen values per step; returns the values done.
VORN_AVX2 size_t AddClampedCubicDownInVectors(const std::uint8_t* const* rows, const std::int16_t* weights,
                                              std::int16_t high, std::uint16_t height, std::uint16_t* acc, size_t count,
                                              bool first) {
  const __m256i top = _mm256_set1_epi16(high), zero = _mm256_setzero_si256();
  const __m256i by = _mm256_set1_epi16(static_cast<short>(height));
  __m256i w[4];
  for (int k = 0; k < 4; ++k) w[k] = _mm256_set1_epi16(weights[k]);
  size_t x = 0;
  // Only full groups of sixteen are taken, so no load runs past `count` in the rows or in `acc`.
  for (; x + 16 <= count; x += 16) {
    __m256i sum = zero;
    for (int k = 0; k < 4; ++k) {
      const __m256i values = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x)));
      // Keeping the low 16 bits is right for negative weights too, as long as the complete sum
      // fits a signed lane.
      sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(values, w[k]));
    }
    // These comparisons are signed, which is why the sum must not pass 32767: 33000 would read as
    // -32536 and be clamped to 0 instead of `high`.
    const __m256i clamped = _mm256_min_epi16(_mm256_max_epi16(sum, zero), top);
    // From here the lanes count as unsigned: a clamped 32640 at height 2 gives 65280, which fits,
    // and the low half of the product is the same either way.
    __m256i total = _mm256_mullo_epi16(clamped, by);
    __m256i* at = reinterpret_cast<__m256i*>(acc + x);
    // On the first step `acc` is not read, so what the previous destination row left there needs
    // no clearing.
    if (!first) total = _mm256_add_epi16(total, _mm256_loadu_si256(at));
    _mm256_storeu_si256(at, total);
  }
  return x;
}

}  // namespace

void AddClampedCubicDown(const std::uint8_t* const* rows, const std::int16_t* weights, std::int16_t high,
                         std::uint16_t height, std::uint16_t* acc, size_t count, bool first) {
  const size_t done = ActiveSimdLevel() >= SimdLevel::Avx2
                          ? AddClampedCubicDownInVectors(rows, weights, high, height, acc, count, first)
                          : 0;
  for (size_t x = done; x < count; ++x) {
    int sum = 0;
    for (int k = 0; k < 4; ++k) sum += weights[k] * rows[k][x];
    // The product cannot overflow an int: at most 32767 x 65535 = 2147385345, just below 2^31.
    const int value = std::clamp(sum, 0, int{high}) * height;
    acc[x] = static_cast<std::uint16_t>(first ? value : acc[x] + value);
  }
}

namespace {

// The low byte of each value kept (the mask) so that the saturating pack
// gives what the cast gives.
VORN_AVX2 size_t ShiftToBytesInVectors(const std::uint16_t* line, int shift, std::uint8_t* out, size_t count) {
  const __m128i by = _mm_cvtsi32_si128(shift);
  const __m256i low = _mm256_set1_epi16(0xFF);
  const auto shifted = [&](size_t x) VORN_AVX2 {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x));
    return _mm256_and_si256(_mm256_srl_epi16(values, by), low);
  };
  size_t x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m256i packed = _mm256_packus_epi16(shifted(x), shifted(x + 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  return x;
}

}  // namespace

void ShiftToBytes(const std::uint16_t* line, int shift, std::uint8_t* out, size_t count) {
  const size_t done = ActiveSimdLevel() >= SimdLevel::Avx2 ? ShiftToBytesInVectors(line, shift, out, count) : 0;
  for (size_t x = done; x < count; ++x) out[x] = static_cast<std::uint8_t>(line[x] >> shift);
}

// All three channels of a destination pixel in one vector of eight lanes;
// the other five are overwritten by the next pixel's store.
void IntegerColumns::SumAcrossFrom(size_t from, const std::uint16_t* line, std::uint16_t* out) const {
  // The weights lie column after column, `count` to each, so column `from` starts at from x count
  // and `w` then simply runs on.
  const std::uint16_t* w = table_.weights.data() + from * static_cast<size_t>(table_.count);
  for (size_t d = from; d < table_.first.size(); ++d) {
    const std::uint16_t* p = line + 3 * static_cast<size_t>(table_.first[d]);
    __m128i sum = _mm_setzero_si128();
    // Eight values are loaded though only three belong to the pixel. For the last of 10 pixels
    // that is values 27 to 34, five past the line's end, which the padding covers.
    for (int i = 0; i < table_.count; ++i, p += 3) {
      const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(values, _mm_set1_epi16(static_cast<short>(*w++))));
    }
    // Columns must be stored left to right: this writes values 3d to 3d + 7, so going the other
    // way would destroy columns already finished.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d), sum);
  }
}

namespace {

// Columns 2k and 2k + 1 of `table` side by side per 256-bit vector, each
// tap's values weighed by weigh(values, tap lanes); returns the columns
// done.
template <typename Weigh>
VORN_AVX2_INLINE size_t SumColumnPairs(const ColumnTable<std::uint16_t>& table, const std::uint16_t* line,
                                       std::uint16_t* out, const Weigh& weigh) {
  // Each tap takes sixteen weights here, the low eight lanes for the even column and the high
  // eight for the odd one.
  const std::uint16_t* w = table.paired.data();
  size_t d = 0;
  // An odd last column is left for the caller to do singly.
  for (; d + 2 <= table.first.size(); d += 2) {
    const std::uint16_t* p = line + 3 * static_cast<size_t>(table.first[d]);
    const std::uint16_t* q = line + 3 * static_cast<size_t>(table.first[d + 1]);
    __m256i sum = _mm256_setzero_si256();
    for (int i = 0; i < table.count; ++i, p += 3, q += 3, w += 16) {
      const __m256i values =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
      sum = _mm256_add_epi16(sum, weigh(values, w));
    }
    // The low half goes first: its store spills over the next column's three values, which the
    // second store then puts right. Swapped, the odd column would be lost.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d), _mm256_castsi256_si128(sum));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * d + 3), _mm256_extracti128_si256(sum, 1));
  }
  return d;
}

struct TapWeights {
  VORN_AVX2_INLINE __m256i operator()(__m256i values, const std::uint16_t* w) const {
    return _mm256_mullo_epi16(values, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)));
  }
};

struct UnitWeights {
  VORN_AVX2_INLINE __m256i operator()(__m256i values, const std::uint16_t*) const { return values; }
};

// A single weight other than 1, a 0 included, makes this false, since the plain sum would count
// that tap in full.
bool AllWeightsOne(const ColumnTable<std::uint16_t>& table) {
  return std::all_of(table.weights.begin(), table.weights.end(), [](std::uint16_t w) { return w == 1; });
}

}  // namespace

// The flag is read from `table_`, so `table_` must stay declared before `unitWeights_` in the
// class: members are initialised in declaration order.
IntegerColumns::IntegerColumns(const IntegerTaps& taps, int sourceWidth)
    : table_(taps, sourceWidth), unitWeights_(AllWeightsOne(table_)) {}

VORN_AVX2 size_t IntegerColumns::SumAcrossInPairs(const std::uint16_t* line, std::uint16_t* out) const {
  return unitWeights_ ? SumColumnPairs(table_, line, out, UnitWeights{})
                      : SumColumnPairs(table_, line, out, TapWeights{});
}

void IntegerColumns::SumAcross(const std::uint16_t* line, std::uint16_t* out) const {
  // The pairs must run before the single columns, because their last store spills into the column
  // that follows. With 5 columns the pairs form 0 to 3 and column 4 is then written over the
  // spill.
  const size_t done = ActiveSimdLevel() >= SimdLevel::Avx2 ? SumAcrossInPairs(line, out) : 0;
  SumAcrossFrom(done, line, out);
}

}  // namespace vorn
