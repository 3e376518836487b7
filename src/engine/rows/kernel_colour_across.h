// One row of 3-byte pixels across through the kernel row loops. Rows are
// read in place up to where the vector loops would run past their end;
// only the last pixels are copied, next to readable slack. Set up once per
// pass and shared by the threads; each thread brings its own scratch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/rows/four_tap_windows.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/pixel_gather.h"
#include "engine/rows/run_averages.h"
#include "engine/rows/two_tap_blend.h"
#include "engine/taps/kernel_axis.h"

namespace vorn {

class ColourAcross {
 public:
  ColourAcross(const KernelAxis& axis, int sourceWidth);

  // Bytes of the scratch Run needs, zero-filled by its owner.
  size_t ScratchBytes() const;
  // Source row `src` (sourceWidth pixels) to axis.count pixels at `out`.
  void Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out, const KernelRowKernels& kernels) const;

 private:
  size_t TailPixels() const;

  // Destination pixels [first, first + axis.count) of the row read in place.
  struct Piece {
    KernelAxis axis;
    int first;
  };
  static std::vector<Piece> InPieces(KernelAxis head);

  const KernelAxis& axis_;
  int sourceWidth_;
  std::optional<PixelGather> gather_;      // where every list reads one pixel
  std::optional<TwoTapBlend> blend_;       // where every list blends two, with AVX2
  std::optional<RunAverages> averages_;    // where lists average short runs, with AVX2
  std::optional<FourTapWindows> windows_;  // where lists of four taps enlarge, with AVX2
  // Otherwise the row loops, over the lists they may read in place and
  // over the last ones from a copy.
  bool rowLoops_ = false;
  RowEndSplit split_;  // its head moved into head_
  int headCount_ = 0;
  std::vector<Piece> head_;
};

}  // namespace vorn
