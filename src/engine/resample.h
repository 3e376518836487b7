// The resample operation: size rules, dispatch by filter and pixel kind, the
// alpha steps and the progress contract. Synchronous; every progress call
// comes from the calling thread with non-decreasing values in 0..100.
#pragma once

#include <cstdint>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/bitmap/pixel_kind.h"

namespace vorn {

enum TResampleFilter : std::uint8_t {
  rfNone = 0,
  rfTriangle = 1,
  rfHermite = 2,
  rfBell = 3,
  rfBSpline = 4,
  rfLanczos3 = 5,
  rfMitchell = 6,
  rfNearest = 7,
  rfLinear = 8,
  rfFastLinear = 9,
  rfBilinear = 10,
  rfBicubic = 11,
  rfProjectBW = 12,
  rfProjectWB = 13,
};

constexpr int kResampleFilterCount = 14;

struct TargetSize {
  int width = 0;
  int height = 0;
};

// Applies the size rules (-1 keeps the aspect, 0 keeps the side, other
// negatives mean their absolute value, results raised to 1). Empty when the
// source is empty or both requests are negative.
bool ComputeTargetSize(int sourceWidth, int sourceHeight, int width, int height, TargetSize& out);

// Resamples `image` into `destination` (re-allocated). Returns false when
// no result was produced (empty image, both sizes negative).
bool ResampleInto(TIEBitmap& image, TIEBitmap& destination, int width, int height, TResampleFilter filter,
                  const TIEProgressEvent& progress, void* sender);

// `destination` must be allocated at the target size with the source's
// kind. An ieRGB24 source with alpha has its fully transparent pixels set to
// (128,128,128): the source is changed.
void ResampleBuffer(TIEBitmap& source, TIEBitmap& destination, TResampleFilter filter, const TIEProgressEvent& progress,
                    void* sender);

}  // namespace vorn
