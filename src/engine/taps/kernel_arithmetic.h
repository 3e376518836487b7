// Per-pixel integer arithmetic of the kernel resampler, shared by the plain
// passes and the fast ones so both resolve a total in exactly one way.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace vorn {

// A channel total over a weight total, truncated toward zero. A list whose
// weights cancel out (or that has none) falls back to the total at the
// weight scale, read as unsigned: a negative total then saturates to white.
inline std::uint8_t ResolveChannel(int total, int weightTotal) {
  const int value = weightTotal != 0 ? total / weightTotal : static_cast<int>(static_cast<std::uint32_t>(total) >> 8);
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

inline int ClampIndex(int index, int length) { return std::clamp(index, 0, length - 1); }

// k where a weight total is 2^k, up to 2^16; none otherwise. Dividing by
// such a total as ResolveChannel does gives what an arithmetic shift by k
// and the same clamp give: for a negative total both end at 0; otherwise
// truncating is flooring.
inline std::optional<int> PowerOfTwoTotalBits(int weightTotal) {
  constexpr int kLargestBits = 16;
  if (weightTotal <= 0 || !std::has_single_bit(static_cast<unsigned>(weightTotal))) return std::nullopt;
  const int bits = std::countr_zero(static_cast<unsigned>(weightTotal));
  if (bits > kLargestBits) return std::nullopt;
  return bits;
}

}  // namespace vorn

namespace vorn {

// Bytes [first, end) of one vertical output row, one at a time: the tail the
// vector loops leave, and whole rows whose total needs the integer division.
inline void VerticalBytes(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                          std::uint8_t* out, int first, int end) {
  for (int x = first; x < end; ++x) {
    int sum = 0;
    for (int t = 0; t < taps; ++t) sum += weights[t] * rows[t][x];
    out[x] = ResolveChannel(sum, weightTotal);
  }
}

}  // namespace vorn
