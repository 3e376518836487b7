// Rows across when every destination pixel blends at most two source
// pixels with weights of 0 or more that total 256 (enlarging with the
// triangle or Hermite kernel). Each destination byte is then
// a + (b - a) x w >> 8 for its two source bytes a, b and the second
// weight w, an identity of (a x (256 - w) + b x w) >> 8 whose terms stay
// within 16 bits. Sixteen destination bytes at a time are picked from one
// 16-byte window of the source row by two shuffles; the shuffles and
// weights are worked out once per axis. Read-only afterwards, so any
// thread may share the object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/kernel_axis.h"

namespace vorn {

class TwoTapBlend {
 public:
  // Whether every list of `axis` is such a blend.
  static bool Fits(const KernelAxis& axis);

  // `axis` must fit; rows hold 3-byte pixels.
  TwoTapBlend(const KernelAxis& axis, int sourceWidth);

  // Source row `src` (sourceWidth pixels) to the axis's destination
  // pixels at `out`. Needs AVX2.
  void Run(const std::uint8_t* src, std::uint8_t* out) const;

 private:
  // A destination pixel's two source pixels (the same one twice where it
  // has one) and the second one's weight.
  struct PixelTaps {
    std::int32_t first, second;
    std::int16_t weight;
  };
  void BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const;

  std::vector<PixelTaps> pixels_;
  int bytes_;  // destination bytes per row
  // Per chunk of 16 destination bytes: the byte offset of the 16 source
  // bytes it reads, or -1 where its bytes lie further apart or near the
  // row's end; the shuffles that pick each byte's first and second source
  // byte from there; and the second weights, doubled, as 16-bit lanes.
  std::vector<std::int32_t> window_;
  std::vector<std::uint8_t> firstOrder_, secondOrder_;
  std::vector<std::int16_t> doubleWeight_;
};

}  // namespace vorn
