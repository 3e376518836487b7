/*
 * Precomputes the shuffle and weight tables that let a row loop fetch sixteen destination bytes
 * from one 16-byte load. The constructor asks TapsOf which source bytes a chunk reads; a chunk
 * they do not fit keeps window -1, which sends it to the byte-by-byte path of RunInChunkPairs.
 * PairOrders and PairWeights then interleave the finished tables for byte multiply-adds.
 */
#include "engine/rows/two_tap_windows.h"

#include <algorithm>

namespace vorn {

TwoTapWindows::TwoTapWindows(std::vector<TwoTapPixel> pixels, int sourceWidth) : pixels_(std::move(pixels)) {
  const int chunks = Bytes() / kChunk;
  window_.assign(static_cast<size_t>(chunks), -1);
  constexpr std::uint8_t kZero = 0x80;
  firstOrder_.assign(static_cast<size_t>(chunks) * kOrderBytes, kZero);
  secondOrder_.assign(firstOrder_.size(), kZero);
  firstWeight_.assign(static_cast<size_t>(chunks) * kChunk, 0);
  secondWeight_.assign(firstWeight_.size(), 0);
  for (int g = 0; g < chunks; ++g) {
    int low = 3 * sourceWidth, high = 0;
    for (int b = kChunk * g; b < kChunk * (g + 1); ++b) {
      const ByteTaps taps = TapsOf(b);
      low = std::min({low, taps.first, taps.second});
      high = std::max({high, taps.first, taps.second});
    }
    // A kept window has offsets 0 to 15, all a byte shuffle can address, and its load ends inside
    // the row: with 10 source pixels (30 bytes) low may be 14 at most.
    if (high - low >= kChunk || low + kChunk > 3 * sourceWidth) continue;
    window_[static_cast<size_t>(g)] = low;
    for (int b = kChunk * g; b < kChunk * (g + 1); ++b) {
      const ByteTaps taps = TapsOf(b);
      const auto lane = static_cast<size_t>(b);
      // Only even positions are set; the odd ones keep kZero, so the shuffle widens each byte to
      // 16 bits.
      firstOrder_[2 * lane] = static_cast<std::uint8_t>(taps.first - low);
      secondOrder_[2 * lane] = static_cast<std::uint8_t>(taps.second - low);
      firstWeight_[lane] = taps.firstWeight;
      secondWeight_[lane] = taps.secondWeight;
    }
  }
}

std::vector<std::uint8_t> PairOrders(const TwoTapWindows& windows) {
  const TwoTapWindows::View view(windows);
  std::vector<std::uint8_t> orders(TwoTapWindows::kOrderBytes * static_cast<size_t>(view.Chunks()));
  for (size_t at = 0; at < orders.size(); at += 2) {
    const int g = static_cast<int>(at / TwoTapWindows::kOrderBytes);
    const size_t lane = at % TwoTapWindows::kOrderBytes;
    orders[at] = view.FirstOrder(g)[lane];
    orders[at + 1] = view.SecondOrder(g)[lane];
  }
  return orders;
}

std::vector<std::uint8_t> PairWeights(const TwoTapWindows& windows) {
  std::vector<std::uint8_t> weights(2 * TwoTapWindows::kChunk * static_cast<size_t>(windows.Chunks()));
  for (size_t b = 0; b < weights.size() / 2; ++b) {
    const TwoTapWindows::ByteTaps t = windows.TapsOf(static_cast<int>(b));
    // TapsOf also answers for chunks without a window. A weight of 256 would wrap to 0 here.
    weights[2 * b] = static_cast<std::uint8_t>(t.firstWeight);
    weights[2 * b + 1] = static_cast<std::uint8_t>(t.secondWeight);
  }
  return weights;
}

}  // namespace vorn
