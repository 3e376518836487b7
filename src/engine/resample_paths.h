// The individual resampling paths behind ResampleBuffer. Each expects the
// destination allocated at the target size with the kind its comment names.
#pragma once

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"

namespace vorn {

// Direct paths.
void NearestCopy(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender);
void Projection24(TIEBitmap& source, TIEBitmap& dest, bool blackOnWhite, const TIEProgressEvent& progress,
                  void* sender);
// 1-bit source into an ieRGB24 destination.
void ProjectionBW1(TIEBitmap& source, TIEBitmap& dest, bool blackOnWhite);

// Kernel resampler, filters 1..8.
void KernelResample24(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                      void* sender);
void KernelResampleBW1(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter);  // -> ieRGB24 grey
void KernelResample8(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter);    // ieGray8 -> ieGray8

// Interpolating paths.
void FastLinear24(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender);
void FastLinear8(TIEBitmap& source, TIEBitmap& dest);
void AreaResample24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress, void* sender);
void LinearBW1(TIEBitmap& source, TIEBitmap& dest);     // -> ieRGB24 grey (or a 1-bit copy at same size)
void BoxShrinkBW1(TIEBitmap& source, TIEBitmap& dest);  // -> ieRGB24 grey

// Progress step s = double(100 / (n + 0.5)), formed in extended precision.
inline double ProgressStep(long double n) { return static_cast<double>(100.0L / (n + 0.5L)); }
// Trunc(k * s) with the product in extended precision.
inline int ProgressValue(long double k, double step) { return static_cast<int>(k * static_cast<long double>(step)); }

}  // namespace vorn
