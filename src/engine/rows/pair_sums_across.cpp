/*
 * Sums one source row into 16-bit totals, a chunk at a time where AVX2 is active and the chunk has
 * a window, and byte by byte otherwise. The constructor decides once whether byte weights can be
 * used, and filled or empty tables carry that decision to every row.
 */
#include "engine/rows/pair_sums_across.h"

#include <immintrin.h>

#include <utility>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

constexpr int kChunk = TwoTapWindows::kChunk;

// A byte multiply-add takes signed byte factors, and saturates above
// 32767: weights of at most 127 that total at most 128 keep every sum of
// two bytes within 255 x 128.
constexpr int kLargestByteWeight = 127;
constexpr int kLargestByteWeightTotal = 128;

// Weights 64 and 64 pass, since 255 x 128 = 32640 fits a signed 16-bit lane; a lone 128 fails, as
// a signed byte ends at 127. One failing byte rules out the byte form for the whole row.
bool FitsByteWeights(const TwoTapWindows& windows) {
  for (int b = 0; b < windows.Bytes(); ++b) {
    const TwoTapWindows::ByteTaps t = windows.TapsOf(b);
    if (t.firstWeight > kLargestByteWeight || t.secondWeight > kLargestByteWeight ||
        t.firstWeight + t.secondWeight > kLargestByteWeightTotal) {
      return false;
    }
  }
  return true;
}

VORN_AVX2 inline __m256i Load32(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }

}  // namespace

PairSumsAcross::PairSumsAcross(TwoTapWindows windows) : windows_(std::move(windows)) {
  if (!FitsByteWeights(windows_)) return;
  pairOrder_ = PairOrders(windows_);
  pairWeights_ = PairWeights(windows_);
}

VORN_AVX2 int PairSumsAcross::SumInWindows(const std::uint8_t* row, std::uint16_t* line, int g) const {
  const TwoTapWindows::View windows(windows_);
  const auto store = [line](int chunk, __m256i sums)
                         VORN_AVX2 { _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + kChunk * chunk), sums); };
  if (!pairOrder_.empty()) {
    const std::uint8_t* orders = pairOrder_.data();
    const std::uint8_t* weights = pairWeights_.data();
    for (; g < windows.Chunks() && windows.Window(g) >= 0; ++g) {
      const size_t at = TwoTapWindows::kOrderBytes * static_cast<size_t>(g);
      store(g, _mm256_maddubs_epi16(PickPairs(windows, orders, row, g), Load32(weights + at)));
    }
    return g;
  }
  for (; g < windows.Chunks() && windows.Window(g) >= 0; ++g) {
    const ChunkBytes picked = PickChunk(windows, row, g);
    // Only the low 16 bits of each product are kept, so sums wrap just as the cast in SumBytes
    // does.
    const __m256i a = _mm256_mullo_epi16(picked.first, Load32(windows.FirstWeight(g)));
    const __m256i b = _mm256_mullo_epi16(picked.second, Load32(windows.SecondWeight(g)));
    store(g, _mm256_add_epi16(a, b));
  }
  return g;
}

void PairSumsAcross::SumBytes(const std::uint8_t* row, std::uint16_t* line, int first, int end) const {
  for (int b = first; b < end; ++b) {
    const TwoTapWindows::ByteTaps t = windows_.TapsOf(b);
    line[b] = static_cast<std::uint16_t>(t.firstWeight * row[t.first] + t.secondWeight * row[t.second]);
  }
}

void PairSumsAcross::Run(const std::uint8_t* row, std::uint16_t* line) const {
  const bool vector = ActiveSimdLevel() >= SimdLevel::Avx2;
  const int chunks = windows_.Chunks();
  int g = 0;
  while (g < chunks) {
    // This returns g unchanged when chunk g has no window, so that chunk is summed by bytes and
    // the vector loop resumes after it. If only chunk 2 lacks one, it returns 2, then restarts at
    // 3.
    if (vector) g = SumInWindows(row, line, g);
    if (g == chunks) break;
    SumBytes(row, line, kChunk * g, kChunk * (g + 1));
    ++g;
  }
  SumBytes(row, line, kChunk * chunks, windows_.Bytes());
}

}  // namespace vorn
