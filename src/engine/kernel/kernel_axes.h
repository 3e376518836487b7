// Both axes of the kernel resampler, ready for the passes. Their weights
// come from trigonometry and rounding in extended precision, which shows
// next to a quick resample, and the two axes seldom take equally long: the
// lists of both are built in pieces that the engine's threads share.
#pragma once

#include "engine/taps/kernel_axis.h"
#include "engine/taps/kernel_filters.h"

namespace vorn {

struct KernelAxes {
  KernelAxis across;  // sw -> dw
  KernelAxis down;    // sh -> dh
};

KernelAxes PrepareKernelAxes(int sw, int sh, int dw, int dh, const KernelFilter& filter);

}  // namespace vorn
