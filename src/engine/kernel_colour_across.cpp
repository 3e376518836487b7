/*
 * Forms one 24-bit row across by one of three routes: a gather for single-tap lists, a two-tap
 * blend, or the general kernel loop. The constructor prepares what the axis permits and Run
 * chooses per row.
 */
#include "engine/kernel_colour_across.h"

#include <cstring>

namespace vorn {

ColourAcross::ColourAcross(const KernelAxis& axis, int sourceWidth)
    : axis_(axis), split_(SplitAtRowEnd(axis, sourceWidth)), sourceWidth_(sourceWidth) {
  if (axis.singleTaps) {
    gather_.emplace(axis, sourceWidth);
  } else if (TwoTapBlend::Fits(axis)) {
    blend_.emplace(axis, sourceWidth);
  }
}

size_t ColourAcross::TailPixels() const { return static_cast<size_t>(sourceWidth_ - split_.tailFirst); }

size_t ColourAcross::ScratchBytes() const { return 3 * TailPixels() + static_cast<size_t>(axis_.RowSlack()); }

void ColourAcross::Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out,
                       const KernelRowKernels& kernels) const {
  if (axis_.singleTaps) {
    gather_->Run(src, out);
    return;
  }
  // A prepared blend is passed over below or beyond this level, so the general loop must handle
  // two-tap axes too.
  if (blend_ && ActiveSimdLevel() == SimdLevel::Avx2) {
    blend_->Run(src, out);
    return;
  }
  kernels.horizontal3(src, out, split_.head);
  if (split_.tail.count == 0) return;
  // The copy gives the last pixels RowSlack() spare bytes behind them; tail indices therefore
  // count from tailFirst.
  std::memcpy(scratch, src + 3 * static_cast<size_t>(split_.tailFirst), 3 * TailPixels());
  kernels.horizontal3(scratch, out + 3 * static_cast<size_t>(split_.head.count), split_.tail);
}

}  // namespace vorn
