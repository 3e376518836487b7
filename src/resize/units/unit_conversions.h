// Conversions between pixel counts and physical sizes at a resolution in
// dots per inch. Pure functions, safe from any thread.
//
// The arithmetic is fixed so that the window, the batch and the command-line
// tool agree to the pixel: physical sizes travel in single precision, every
// intermediate is extended precision (with centimetres per inch held in
// extended precision too), and pixel results are truncated toward zero, never
// rounded. So 10.16 cm at 300 dpi is 1199 pixels, not 1200.
//
// Two guards beyond the plain formulas: a resolution of 0 (a file that
// states none) converts as kDefaultResolution, and pixel results saturate
// to the 32-bit range (a NaN gives 0) instead of overflowing.
#pragma once

#include <cstdint>

namespace vorn {

// The resolution the file layer gives a picture that states none.
inline constexpr std::uint16_t kDefaultResolution = 300;
inline constexpr long double kCentimetresPerInch = 2.54L;

float PixelsToInches(std::int32_t pixels, std::uint16_t resolution);
float PixelsToCm(std::int32_t pixels, std::uint16_t resolution);
std::int32_t CmToPixels(std::uint16_t resolution, float centimetres);
std::int32_t InchesToPixels(std::uint16_t resolution, float inches);

// Truncates toward zero into the 32-bit range; NaN gives 0.
std::int32_t TruncateToPixels(long double value);

}  // namespace vorn
