/*
 * Looks up the filter for a combo box index and the decimals for a unit; an index outside the
 * table, such as -1 for no selection, gives nullopt.
 */
#include "resize/units/resize_methods.h"

namespace vorn {

std::optional<TResampleFilter> ResizeMethodFilter(int index) {
  if (index < 0 || index >= static_cast<int>(kResizeMethods.size())) return std::nullopt;
  return kResizeMethods[static_cast<std::size_t>(index)].filter;
}

int DecimalsForUnit(MeasureUnit unit) { return unit == MeasureUnit::Cm || unit == MeasureUnit::Inches ? 2 : 0; }

}  // namespace vorn
