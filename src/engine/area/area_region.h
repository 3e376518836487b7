// A window of an area resample: the whole walk's steps of the window's rows
// and segments of its columns, renumbered from the window's corner. Every
// destination pixel of the window receives the same products in the same
// order as in the whole walk; the source columns and rows keep their own
// numbers, and the ratios stay the whole result's.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/resample_region.h"

namespace vorn {

// `region` lies within full.dw x full.dh.
AreaPlan CropAreaPlan(const AreaPlan& full, const PixelRegion& region);

}  // namespace vorn
