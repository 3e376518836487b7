// Rows of 3-byte pixels across where every list has at most four taps
// (enlarging with the bell, B-spline or Mitchell kernel): a destination
// byte per 32-bit lane instead of a pixel per 128 bits, eight bytes at a
// time. The four source bytes of each of the eight lie in one 16-byte
// window of the row; two shuffles pair their taps 0, 1 and 2, 3 as 16-bit
// samples, two multiply-adds with their weights form the totals, and the
// float reciprocal of each byte's pixel divides them: the row loops'
// arithmetic, with a third of their instructions per pixel. Worked out
// once per axis; read-only afterwards, so any thread may share it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/taps/kernel_axis.h"

namespace vorn {

class FourTapWindows {
 public:
  static constexpr int kChunk = 8;  // destination bytes per window

  // The windows of `axis` (its lists padded to four taps) over rows of
  // sourceWidth pixels, where nearly every chunk of eight bytes has one
  // (enlarging by about 1.5 or more); else none. `axis` must outlive them.
  static std::optional<FourTapWindows> For(const KernelAxis& axis, int sourceWidth);

  // Source row `src` (sourceWidth pixels) to the axis's destination
  // pixels at `out`. Needs AVX2.
  void Run(const std::uint8_t* src, std::uint8_t* out) const;

 private:
  FourTapWindows(const KernelAxis& axis, int sourceWidth);
  int Chunks() const { return static_cast<int>(window_.size()); }
  // Chunk g's window and tables, where its bytes have one.
  void Plan(int g, int sourceWidth);
  // Destination bytes [first, end) through the plain loop, whole pixels.
  void ResolveBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const;

  const KernelAxis* axis_;
  // Per chunk: the byte offset of its window in the source row, or -1
  // where its bytes lie further apart, past the row's end, or a list's
  // total needs the integer division.
  std::vector<std::int32_t> window_;
  // Per chunk: the shuffles for taps 0, 1 and for taps 2, 3 (32 bytes
  // each: per lane, a sample and a zero byte for each tap); the weights
  // in the same order (16 per pair of taps); a reciprocal per lane.
  std::vector<std::uint8_t> order_;
  std::vector<std::int16_t> weights_;
  std::vector<float> reciprocal_;
};

}  // namespace vorn
