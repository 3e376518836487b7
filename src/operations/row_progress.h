// Progress values of the row-by-row image operations. Pure arithmetic.
#pragma once

#include <cstdint>

namespace vorn {

// Trunc(row * 100 / (rows - 1 + 0.5)) for the 0-based row just finished:
// the last row reports just under 100, so callers still show 100 themselves.
inline int RowProgressBeforeEnd(int row, int rows) { return static_cast<int>(row * 100.0 / (rows - 1 + 0.5)); }

// done * 100 / total with integer division (total > 0).
inline int PercentOf(std::int64_t done, std::int64_t total) { return static_cast<int>(done * 100 / total); }

}  // namespace vorn
