// Sharpen (unsharp mask) and Blur (separable Gaussian), in place on
// `image`. Kinds they do not handle are left unchanged, and so is the alpha
// channel. `progress` may be empty; when set it is called on the caller's
// thread with non-decreasing values below 100, `sender` passed through.
// Allocation failures throw std::bad_alloc; the image may then be partly
// filtered.
#pragma once

#include <array>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// ieRGB24 only. Each channel v becomes Trunc((v - mean) * intensity / 10 + v)
// clamped to 0..255, mean being the average of the neighbourhood of size
// `neighbourhood` around the pixel without its own row and column (0 for an
// empty neighbourhood, so a size of 1 only scales the values).
void Sharpen(TIEBitmap& image, int intensity, int neighbourhood, const TIEProgressEvent& progress, void* sender);

// ieRGB24 and ieGray8. Nothing happens unless radius > 0.
void Blur(TIEBitmap& image, double radius, const TIEProgressEvent& progress, void* sender);

// 201 weights for the offsets -100..100 in 16.16 fixed point, and the
// half-width beyond which they are all zero (at least 1).
struct GaussianKernel {
  static constexpr int kMaxHalfWidth = 100;
  std::array<int, 2 * kMaxHalfWidth + 1> weights{};
  int halfWidth = kMaxHalfWidth;
  int Weight(int offset) const { return weights[static_cast<size_t>(offset + kMaxHalfWidth)]; }
};

// radius > 0.
GaussianKernel BuildGaussianKernel(double radius);

}  // namespace vorn
