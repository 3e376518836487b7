// A window of the kernel resampler's colour result: the lists of the
// window's columns and rows only, the source rows those rows read formed
// across once each, then combined down, through the same row loops as the
// whole resample and so into the same bytes.
#pragma once

#include "engine/bitmap/ie_bitmap.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/resample_region.h"
#include "engine/taps/kernel_filters.h"

namespace vorn {

// Pixels `region` of resampling the sw x sh source to dw x dh into `dest`
// (allocated at the region's size, ieRGB24). Calling thread only.
void KernelRegion24(RowAddresses& source, int sw, int sh, int dw, int dh, const KernelFilter& filter,
                    const PixelRegion& region, TIEBitmap& dest);

}  // namespace vorn
