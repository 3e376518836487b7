// The eight convolution kernels of the kernel resampler (filters rfTriangle
// to rfLinear) with their supports. Pure functions of a double; no state,
// safe from any thread.
#pragma once

#include "engine/resample.h"

namespace vorn {

struct KernelFilter {
  // Half-width beyond which the kernel is zero.
  double support;
  double (*weight)(double x);
};

// Filters outside rfTriangle..rfLinear have no kernel; asking for one is a
// programming error and throws std::invalid_argument.
const KernelFilter& KernelFilterFor(TResampleFilter filter);

bool IsKernelFilter(TResampleFilter filter);

}  // namespace vorn
