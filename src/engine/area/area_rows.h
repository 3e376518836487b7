// The work that forms destination rows of an area plan: the integer, exact
// or extended-precision rows, whichever the plan allows first. Every choice
// gives the bytes of the plain walk.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/threads/row_bands.h"

namespace vorn {

// Rows [first, end) of `plan` from `source` into `dest`; `factor` is
// 1 / (sx x sy). The work holds references to all three: they must outlive
// it.
RowBandWork AreaRowsWork(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest, double factor);

// 1 / (sx x sy), the product extended, as the walk scales its sums.
double AreaScaleFactor(const AreaPlan& plan);

}  // namespace vorn
