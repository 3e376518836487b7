// How the integer area rows scale the plan's short binary fractions to
// whole numbers and undo it with one shift at the end. Pure functions.
#pragma once

#include <cmath>
#include <optional>

namespace vorn {

// No 16-bit sum of the integer rows may pass this.
constexpr long double kLargestSixteenBitSum = 65535;

// A value known to be a whole number, as one. (A cast would switch the
// processor's rounding mode for every value, which costs more than the
// work it sets up.)
inline long WholeNumber(long double value) { return __builtin_lrintl(value); }
inline long WholeNumber(double value) { return __builtin_lrint(value); }

// The right shift that stands for x factor after the weights were scaled
// by 2^scaledBits in all, or empty when the factor is no power of two or
// would have to shift left.
inline std::optional<int> ShiftForFactor(double factor, int scaledBits) {
  int exponent;
  if (!(factor > 0) || std::frexp(factor, &exponent) != 0.5) return std::nullopt;
  const int shift = scaledBits - (exponent - 1);
  if (shift < 0 || shift > 15) return std::nullopt;
  return shift;
}

}  // namespace vorn
