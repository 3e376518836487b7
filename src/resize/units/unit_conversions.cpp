/*
 * Scales by the resolution to move between pixels and physical sizes. All four conversions replace
 * a zero resolution first, and the two that yield pixels end in TruncateToPixels.
 */
#include "resize/units/unit_conversions.h"

#include <cmath>
#include <limits>

namespace vorn {
namespace {

long double UsableResolution(std::uint16_t resolution) { return resolution == 0 ? kDefaultResolution : resolution; }

}  // namespace

std::int32_t TruncateToPixels(long double value) {
  // NaN fails both range comparisons below, so without this test it would reach the integer cast,
  // which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr long double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr long double kMin = std::numeric_limits<std::int32_t>::min();
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::trunc(value));
}

float PixelsToInches(std::int32_t pixels, std::uint16_t resolution) {
  return static_cast<float>(static_cast<long double>(pixels) / UsableResolution(resolution));
}

float PixelsToCm(std::int32_t pixels, std::uint16_t resolution) {
  return static_cast<float>(static_cast<long double>(pixels) / UsableResolution(resolution) * kCentimetresPerInch);
}

std::int32_t CmToPixels(std::uint16_t resolution, float centimetres) {
  // The float nearest 2.54 lies just below it, so 2.54 cm at 300 dpi gives 299 pixels.
  return TruncateToPixels(UsableResolution(resolution) * static_cast<long double>(centimetres) / kCentimetresPerInch);
}

std::int32_t InchesToPixels(std::uint16_t resolution, float inches) {
  return TruncateToPixels(UsableResolution(resolution) * static_cast<long double>(inches));
}

}  // namespace vorn
