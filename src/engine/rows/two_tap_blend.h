// Rows across when every destination pixel blends at most two source
// pixels with weights of 0 or more that total 256 (enlarging with the
// triangle or Hermite kernel). Each destination byte is then
// (a x w0 + b x w1) >> 8 for its two source bytes a, b, the division by
// the total a shift: one byte multiply-add per sixteen destination bytes,
// picked as pairs from one 16-byte window of the source row
// (TwoTapWindows). Read-only after construction, so any thread may share
// the object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/rows/two_tap_windows.h"
#include "engine/taps/kernel_axis.h"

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
  void BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const;

  TwoTapWindows windows_;
  // Per chunk (TwoTapWindows::kOrderBytes each): the shuffle that picks
  // each destination byte's two source bytes side by side, and their
  // weights as byte factors in the same places.
  std::vector<std::uint8_t> pairOrder_, pairWeight_;
};

}  // namespace vorn
