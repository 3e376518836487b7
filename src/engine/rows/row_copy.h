// Copies of whole rows, cached or streamed past the caches (see RowWrite).
#pragma once

#include <cstdint>

#include "engine/rows/kernel_rows.h"

namespace vorn {

// out[0..bytes) = in[0..bytes); the two must not overlap.
void CopyRow(std::uint8_t* out, const std::uint8_t* in, int bytes, RowWrite write);

}  // namespace vorn
