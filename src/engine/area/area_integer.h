// Area bilinear and bicubic, where they combine linearly (bilinear, or
// either filter when it only averages), in 16-bit integers. When every
// column and row weight of the regrouped sums (see area_exact.cpp) is a
// short binary fraction that scales to a whole number, the largest sum
// stays within 16 bits, and the final factor is a power of two, each
// destination byte is (whole-number weights x bytes, summed) >> shift:
// nothing is rounded on the way, so the bytes are those of the
// extended-precision walk. Typical of halving, doubling and other
// power-of-two ratios.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/threads/row_bands.h"

namespace vorn {

// Work that forms destination rows [first, end) in integers, or an empty
// function when the plan does not allow it or the processor lacks AVX2.
// The work reads `source` and writes `dest` through their shared row
// addresses.
RowBandWork IntegerAreaRows(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest,
                            double factor);

}  // namespace vorn
