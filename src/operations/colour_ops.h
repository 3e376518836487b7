// The one-click colour edits. Each works in place on `image` and leaves
// buffers of kinds it does not handle (see each function) unchanged. The
// alpha channel is never touched. `progress` may be empty; when set it is
// called on the caller's thread after each row with non-decreasing values
// below 100, `sender` passed through. Allocation failures throw
// std::bad_alloc with the image unchanged.
#pragma once

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// ieRGB24: every pixel becomes its grey level in all three channels.
void ConvertToGray(TIEBitmap& image, const TIEProgressEvent& progress, void* sender);

// ieBW1: every bit inverted; ieRGB24: every channel v becomes 255 - v.
void Negative(TIEBitmap& image, const TIEProgressEvent& progress, void* sender);

// ieRGB24: histogram equalisation whose ties are settled by the 3 x 3
// neighbourhood of the untouched source.
void HistAutoEqualize(TIEBitmap& image, const TIEProgressEvent& progress, void* sender);

// ieRGB24: per-channel gain that brings the mean of the near-white pixels
// to 255; no near-white pixel means no change.
void WhiteBalance_AutoWhite(TIEBitmap& image, const TIEProgressEvent& progress, void* sender);

// ieRGB24: stretches each channel's range minimum..maximum to 0..255; a
// flat channel (minimum equals maximum) is left as it is.
void AdjustGainOffset(TIEBitmap& image, const TIEProgressEvent& progress, void* sender);

}  // namespace vorn
