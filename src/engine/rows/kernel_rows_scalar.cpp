/*
 * Turns weighted sums of source samples into output bytes, one position at a time. For each
 * position the axis gives source indexes, weights and a weight total, and ResolveChannel makes the
 * byte from sum and total. The Resolve loops take a half-open range, so callers can do a whole row
 * or a part; the wrappers here pass 0 to axis.count. ScalarKernelRows hands these out in one table
 * with a vertical pass.
 */
#include "engine/rows/kernel_rows.h"
#include "engine/taps/kernel_arithmetic.h"

namespace vorn {

void ResolvePixels3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis, int first, int end) {
  for (int i = first; i < end; ++i) {
    // Every position owns a block of axis.taps slots, used or not: with 4 taps, position 3 starts
    // at slot 12.
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    int blue = 0, green = 0, red = 0;
    for (int t = 0; t < axis.length[static_cast<size_t>(i)]; ++t) {
      const int w = axis.weight[base + static_cast<size_t>(t)];
      // The index counts pixels, so index 5 means byte 15.
      const std::uint8_t* p = pixels + 3 * axis.index[base + static_cast<size_t>(t)];
      blue += w * p[0];
      green += w * p[1];
      red += w * p[2];
    }
    const int total = axis.weightTotal[static_cast<size_t>(i)];
    out[3 * i] = ResolveChannel(blue, total);
    out[3 * i + 1] = ResolveChannel(green, total);
    out[3 * i + 2] = ResolveChannel(red, total);
  }
}

void ResolveSamples1(const std::uint8_t* samples, std::uint8_t* out, const KernelAxis& axis, int first, int end) {
  for (int i = first; i < end; ++i) {
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    int sum = 0;
    // Stops at this position's own length, so padding slots are never read.
    for (int t = 0; t < axis.length[static_cast<size_t>(i)]; ++t) {
      sum += axis.weight[base + static_cast<size_t>(t)] * samples[axis.index[base + static_cast<size_t>(t)]];
    }
    out[i] = ResolveChannel(sum, axis.weightTotal[static_cast<size_t>(i)]);
  }
}

namespace {

void Horizontal3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis) {
  ResolvePixels3(pixels, out, axis, 0, axis.count);
}

void Horizontal1(const std::uint8_t* samples, std::uint8_t* out, const KernelAxis& axis) {
  ResolveSamples1(samples, out, axis, 0, axis.count);
}

// Plain stores: the scalar loop has no streaming store to choose.
void Vertical(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal, float,
              std::uint8_t* out, int bytes, RowWrite) {
  VerticalBytes(rows, weights, taps, weightTotal, out, 0, bytes);
}

constexpr KernelRowKernels kScalar{Horizontal3, Horizontal1, Vertical};
}  // namespace

const KernelRowKernels& ScalarKernelRows() { return kScalar; }

}  // namespace vorn
