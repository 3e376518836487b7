// Rows of 3-byte pixels across where every destination pixel reads at most
// two source pixels: for each run of 16 destination bytes, the 16-byte
// window of the source row that holds every byte they read, and the two
// shuffles that pick each destination byte's first and second source byte
// from it straight into 16-bit lanes, with their weights as 16-bit lanes. Worked out once per axis;
// read-only afterwards, so any thread may share it.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/rows/vector_level.h"

namespace vorn {

// A destination pixel's two source pixels (the same one twice where it
// reads one, the second weight then 0) and their weights.
struct TwoTapPixel {
  std::int32_t first = 0, second = 0;
  std::uint16_t firstWeight = 0, secondWeight = 0;
};

class TwoTapWindows {
 public:
  static constexpr int kChunk = 16;  // destination bytes per window
  // Per chunk and shuffle: a source byte index and a zero (index with the
  // high bit set) for each destination byte's 16-bit lane.
  static constexpr size_t kOrderBytes = 2 * kChunk;

  TwoTapWindows(std::vector<TwoTapPixel> pixels, int sourceWidth);

  // Whole chunks; the bytes after them are left to the caller.
  int Chunks() const { return static_cast<int>(window_.size()); }
  int Bytes() const { return 3 * static_cast<int>(pixels_.size()); }

  // Destination byte b's two source bytes and weights, for the bytes no
  // window covers.
  struct ByteTaps {
    std::int32_t first, second;
    std::uint16_t firstWeight, secondWeight;
  };
  ByteTaps TapsOf(int b) const {
    const TwoTapPixel& p = pixels_[static_cast<size_t>(b / 3)];
    return {3 * p.first + b % 3, 3 * p.second + b % 3, p.firstWeight, p.secondWeight};
  }

  // The chunks' tables as plain pointers, taken once per row: loops that
  // store bytes, which may alias anything, would otherwise look the tables
  // up in this object again after every store. Window(g) is the byte offset
  // of chunk g's window in the source row, or -1 where its bytes lie
  // further apart or near the row's end.
  class View {
   public:
    explicit View(const TwoTapWindows& windows)
        : window_(windows.window_.data()),
          firstOrder_(windows.firstOrder_.data()),
          secondOrder_(windows.secondOrder_.data()),
          firstWeight_(windows.firstWeight_.data()),
          secondWeight_(windows.secondWeight_.data()),
          chunks_(windows.Chunks()) {}
    int Chunks() const { return chunks_; }
    std::int32_t Window(int g) const { return window_[g]; }
    const std::uint8_t* FirstOrder(int g) const { return firstOrder_ + kOrderBytes * static_cast<size_t>(g); }
    const std::uint8_t* SecondOrder(int g) const { return secondOrder_ + kOrderBytes * static_cast<size_t>(g); }
    const std::uint16_t* FirstWeight(int g) const { return firstWeight_ + Lane(g); }
    const std::uint16_t* SecondWeight(int g) const { return secondWeight_ + Lane(g); }

   private:
    const std::int32_t* window_;
    const std::uint8_t *firstOrder_, *secondOrder_;
    const std::uint16_t *firstWeight_, *secondWeight_;
    int chunks_;
  };

 private:
  static size_t Lane(int g) { return static_cast<size_t>(kChunk) * static_cast<size_t>(g); }

  std::vector<TwoTapPixel> pixels_;
  std::vector<std::int32_t> window_;
  std::vector<std::uint8_t> firstOrder_, secondOrder_;
  std::vector<std::uint16_t> firstWeight_, secondWeight_;
};

// Per chunk, kOrderBytes: a shuffle that picks each destination byte's
// first and second source bytes side by side into its 16-bit lane, for
// byte multiply-adds; chunks without a window get zeros.
std::vector<std::uint8_t> PairOrders(const TwoTapWindows& windows);

// Per chunk, kOrderBytes: each destination byte's first and second weight
// as bytes, in the places PairOrders puts its source bytes. The weights
// must be at most 255.
std::vector<std::uint8_t> PairWeights(const TwoTapWindows& windows);

// Chunk g's window in both 128-bit halves, as a 256-bit shuffle picks
// within each half. The chunk must have a window; AVX2 only.
VORN_AVX2 inline __m256i LoadWindow(const TwoTapWindows::View& windows, const std::uint8_t* row, int g) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + windows.Window(g))));
}

VORN_AVX2 inline __m256i PickByOrder(__m256i window, const std::uint8_t* order) {
  return _mm256_shuffle_epi8(window, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order)));
}

// Chunk g's byte pairs picked by `orders` (from PairOrders).
VORN_AVX2 inline __m256i PickPairs(const TwoTapWindows::View& windows, const std::uint8_t* orders,
                                   const std::uint8_t* row, int g) {
  return PickByOrder(LoadWindow(windows, row, g), orders + TwoTapWindows::kOrderBytes * static_cast<size_t>(g));
}

// Chunk g's destination bytes as 16-bit lanes: their first source bytes
// and their second.
struct ChunkBytes {
  __m256i first, second;
};

VORN_AVX2 inline ChunkBytes PickChunk(const TwoTapWindows::View& windows, const std::uint8_t* row, int g) {
  const __m256i window = LoadWindow(windows, row, g);
  return {PickByOrder(window, windows.FirstOrder(g)), PickByOrder(window, windows.SecondOrder(g))};
}

// a + (b - a) x w >> 8 for sixteen 16-bit lanes of bytes a, b and weights
// w in 0..256, given as 2 x w: b - a scaled by 128 (within 16 bits for any
// bytes), times twice the weight, keeps the high half, rounded down as
// the shift rounds the full total.
VORN_AVX2 inline __m256i BlendLanes(__m256i a, __m256i b, __m256i doubledWeight) {
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), doubledWeight));
}

// A row across through `windows`, two chunks per 32-byte store:
// chunk(view, g) gives chunk g's sixteen destination bytes as 16-bit lanes (in
// 0..255), bytes(first, end) forms destination bytes [first, end) one at
// a time, for chunks without a window and the row's last bytes.
template <typename Chunk, typename Bytes>
VORN_AVX2 inline void RunInChunkPairs(const TwoTapWindows& windows, std::uint8_t* out, const Chunk& chunk,
                                      const Bytes& bytes) {
  constexpr int kChunk = TwoTapWindows::kChunk;
  const TwoTapWindows::View view(windows);
  int g = 0;
  for (; g + 2 <= view.Chunks(); g += 2) {
    if (view.Window(g) < 0 || view.Window(g + 1) < 0) {
      bytes(kChunk * g, kChunk * (g + 2));
      continue;
    }
    // The pack interleaves the two chunks' halves; the permute puts them back.
    const __m256i packed = _mm256_packus_epi16(chunk(view, g), chunk(view, g + 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kChunk * g), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  bytes(kChunk * g, windows.Bytes());
}

}  // namespace vorn
