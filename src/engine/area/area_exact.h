// Area bilinear and bicubic when the plan's arithmetic is exact in float or
// double (see area_exactness.h): the same bytes as the extended-precision
// walk, from vectorisable loops.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/threads/row_bands.h"

namespace vorn {

// Work that forms destination rows [first, end) exactly, or an empty
// function when the plan needs the extended-precision walk. The work reads
// `source` and writes `dest` through their shared row addresses.
RowBandWork ExactAreaRows(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest, double factor);

}  // namespace vorn
