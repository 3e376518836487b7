// Rows across where destination pixels average short runs of source
// pixels: lists of 2 to 5 consecutive pixels with equal weights (fast
// linear's averages, a box at whole ratios). The weight cancels out of
// the division, w x sum / (n x w) truncating to sum / n, so a pixel's
// channels are plain byte sums: one 16-byte load holds its run, a shuffle
// lines up each channel's bytes and a sum of absolute differences from
// zero adds them. Read-only after construction, so any thread may share
// the object; the axis must outlive it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/taps/kernel_axis.h"

namespace vorn {

class RunAverages {
 public:
  // Whether enough of the axis's lists are such averages to be worth it.
  static bool Fits(const KernelAxis& axis, int sourceWidth);

  // Rows hold 3-byte pixels, sourceWidth of them.
  RunAverages(const KernelAxis& axis, int sourceWidth);

  // Source row `src` to the axis's destination pixels at `out`. Needs AVX2.
  void Run(const std::uint8_t* src, std::uint8_t* out) const;

 private:
  const KernelAxis& axis_;
  // Per group of four destination pixels: the run lengths of pixels 0 and
  // 1 (low four bits) and of 2 and 3 (high four), or kLoose when a pixel
  // of the group takes the plain arithmetic.
  std::vector<std::uint16_t> groups_;
};

}  // namespace vorn
