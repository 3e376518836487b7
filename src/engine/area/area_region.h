// A window of an area resample: the whole walk's steps of the window's rows
// and segments of its columns, renumbered from the window's corner, over
// the part of the source they read (with the neighbours the interpolation
// takes), renumbered from that part's corner. Every destination pixel of
// the window receives the same products in the same order as in the whole
// walk, and the ratios stay the whole result's.
//
// The edge rules stay true in the part: its first row is row 0 only where
// the source's is (a step's row above is otherwise inside), and its last
// row is the source's last only where the steps reach it (otherwise it is
// two below the lowest step's row, so no step finds itself at the edge).
// Column neighbours are byte offsets worked out on the whole source, and
// only move with the part's corner.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/resample_region.h"

namespace vorn {

struct AreaWindow {
  AreaPlan plan;
  PixelRegion source;  // the part of the source the plan reads
};

// `region` lies within full.dw x full.dh.
AreaWindow CropAreaPlan(const AreaPlan& full, const PixelRegion& region);

}  // namespace vorn
