// Area bicubic interpolating both ways, in integers. Each segment's value
// across is a clamped cubic of four source bytes, truncated: a kernel list
// of four whole-number weights over their total, which the kernel row
// loops resolve exactly. Down, each step's clamped cubic of four such rows
// keeps its fraction, so it is held scaled by 2^bits; heights, widths and
// the final factor scale alike, and one shift at the end undoes them all.
// Taken where every weight is a short binary fraction (doubling, for
// one) and the sums stay within 16 bits; the bytes are the
// extended-precision walk's.
#pragma once

#include "engine/area/area_plan.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/threads/row_bands.h"

namespace vorn {

// Work that forms destination rows [first, end), or an empty function
// when the plan does not allow it or the processor lacks AVX2.
RowBandWork IntegerBicubicRows(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest, double factor);

}  // namespace vorn
