// Fast linear's interpolation, c0 + ((c1 - c0) x f >> 17), sixteen bytes at
// a time. The 17-bit fraction f is split as 256 x high + low, so that
// (d x 128) x (2 x high) + d x low, one 16-bit multiply-add per pair of
// lanes, forms d x f exactly in 32 bits for any byte difference d. Across,
// each destination byte's two source bytes come from one 16-byte window of
// the row (TwoTapWindows); down, the fraction is the row's. Same bytes as
// the per-channel steps.
//
// Across, a chunk whose fractions are all multiples of 512 (as enlarging
// by 2 or 4 gives) takes the shorter 16-bit form: with f = 512 x f', d x f
// >> 17 is d x f' >> 8, f' at most 255 (BlendLanes).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/linear/linear_tables.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/two_tap_windows.h"

namespace vorn {

class LinearBlendAcross {
 public:
  // Interpolating columns of 3-byte pixels: `columns` as built for
  // enlarging sourceWidth pixels across.
  LinearBlendAcross(const LinearColumns& columns, int sourceWidth);

  // Source row `src` (sourceWidth pixels) to the destination pixels at
  // `out`. Needs AVX2.
  void Run(const std::uint8_t* src, std::uint8_t* out) const;

 private:
  void BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const;

  // Per destination pixel: left and right source pixel, then 2 x high and
  // low of its fraction as the two weights.
  TwoTapWindows windows_;
  // Per chunk: 1 where its fractions are all multiples of 512; and 2 x f'
  // for each of its bytes (kChunk lanes per chunk).
  std::vector<std::uint8_t> shortFractions_;
  std::vector<std::uint16_t> doubledShortFractions_;
};

// out[i] = a[i] + ((b[i] - a[i]) x fraction >> 17) over `bytes` bytes,
// written as `write` says. Needs AVX2; returns the bytes done (all, or
// where the 32-byte chunks stopped).
int LinearBlendDown(const std::uint8_t* a, const std::uint8_t* b, int fraction, std::uint8_t* out, int bytes,
                    RowWrite write);

}  // namespace vorn
