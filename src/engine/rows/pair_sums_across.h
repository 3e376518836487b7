// Sums across where every destination byte reads at most two source bytes
// (the integer area rows, enlarging across): line[b] = first weight x
// first source byte + second weight x second source byte. Sixteen
// destination bytes at a time are picked from one 16-byte window of the
// source row (TwoTapWindows). Read-only after construction, so any thread
// may share the object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/rows/two_tap_windows.h"

namespace vorn {

class PairSumsAcross {
 public:
  explicit PairSumsAcross(TwoTapWindows windows);

  // Every destination byte of the windows from source row `row` (of the
  // windows' source width) to `line`.
  void Run(const std::uint8_t* row, std::uint16_t* line) const;

 private:
  // Chunks from g up to the first without a window; returns where it stopped.
  int SumInWindows(const std::uint8_t* row, std::uint16_t* line, int g) const;
  void SumBytes(const std::uint8_t* row, std::uint16_t* line, int first, int end) const;

  TwoTapWindows windows_;
  // Where both weights of every byte fit signed byte factors and total at
  // most 128, per chunk: a shuffle that picks each destination byte's two
  // source bytes side by side into its 16-bit lane, and the two weights
  // as bytes in the same places, for one byte multiply-add; else empty.
  std::vector<std::uint8_t> pairOrder_, pairWeights_;
};

}  // namespace vorn
