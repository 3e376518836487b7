// Resolution fields stored as pixels per metre (BMP, PNG pHYs) against the
// parameters' dots per inch. Pure functions.
#pragma once

#include <cmath>
#include <cstdint>

namespace vorn {

// Pixels per metre to DPI, rounded (halves to even); a field of 0 (or a
// negative one) says nothing, which loads as 300.
inline int DpiFromPixelsPerMetre(std::int64_t pixelsPerMetre) {
  if (pixelsPerMetre <= 0) return 300;
  return static_cast<int>(std::nearbyint(static_cast<double>(pixelsPerMetre) / 100.0 * 2.54));
}

inline std::int32_t PixelsPerMetreFromDpi(int dpi) {
  return static_cast<std::int32_t>(std::nearbyint(dpi / 2.54 * 100.0));
}

}  // namespace vorn
