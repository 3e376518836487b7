// The plain loops of the kernel, fast linear and area resamplers: each step
// as the arithmetic states it, one pixel at a time, on the calling thread,
// through TIEBitmap::Row only. They are the oracle the fast paths are tested
// against bit for bit, and the fallback for images whose rows live in a
// temporary file. Same contracts as the paths in resample_paths.h.
#pragma once

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"

namespace vorn {

void KernelResamplePlain24(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                           void* sender);
void KernelResamplePlainBW1(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter);
void KernelResamplePlain8(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter);

void FastLinearPlain24(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender);
void FastLinearPlain8(TIEBitmap& source, TIEBitmap& dest);

void AreaResamplePlain24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress,
                         void* sender);

}  // namespace vorn
