// The common start of the linear paths (fast linear, 1-bit linear): the two
// ratios, or nothing left to do.
#pragma once

#include <optional>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/linear/linear_tables.h"

namespace vorn {

struct LinearRatios {
  double dx;
  double dy;
};

// Empty when a side is empty, or when both ratios are exactly 1: the
// destination is then assigned a copy of the source (alpha and kind
// included), as the linear paths do at an unchanged size.
inline std::optional<LinearRatios> LinearRatiosOrCopy(TIEBitmap& source, TIEBitmap& dest) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return std::nullopt;
  const LinearRatios ratios{LinearRatio(sw, dw), LinearRatio(sh, dh)};
  if (ratios.dx == 1.0 && ratios.dy == 1.0) {
    dest.Assign(source);
    return std::nullopt;
  }
  return ratios;
}

}  // namespace vorn
