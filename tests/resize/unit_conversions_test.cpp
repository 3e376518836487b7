/*
 * Pins down the conversions between pixels and centimetres or inches, and the mapping from the
 * resize method list to filters. Tables drive each direction on its own, then one test chains them
 * to show which unit survives a round trip. Exact results matter throughout, because a size that
 * falls just short of a whole pixel loses that pixel.
 */
#include "resize/units/unit_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "resize/units/resize_methods.h"

namespace vorn {
namespace {

constexpr std::int32_t kMaxPixels = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinPixels = std::numeric_limits<std::int32_t>::min();

struct ToPixelsCase {
  const char* name;
  bool centimetres;
  // Sixteen bits wide, so 65535 is the highest resolution a row can hold; the saturation rows use
  // it to push the product far out of range.
  std::uint16_t resolution;
  float size;
  std::int32_t expected;
};

// Size times resolution, divided by 2.54 for centimetres, loses its fraction toward zero: 3.33 in
// at 96 is 319.68 and gives 319. Results beyond 32 bits stop at the nearest limit and NaN gives 0,
// where a bare cast would be undefined.
TEST(UnitConversions, PhysicalSizesToPixelsTruncate) {
  const ToPixelsCase cases[] = {
      // 10.16 in single precision is just below 10.16: 1199.99... truncates.
      {"10.16 cm at 300", true, 300, 10.16f, 1199},
      {"2.54 cm at 300: 2.54f is just below", true, 300, 2.54f, 299},
      {"5 cm at 254", true, 254, 5.0f, 500},
      {"1 cm at 72", true, 72, 1.0f, 28},  // 28.346...
      {"negative cm truncates toward zero", true, 300, -10.16f, -1199},
      {"0 dpi converts as 300", true, 0, 5.0f, 590},  // 590.55
      {"cm saturates high", true, 65535, 1e30f, kMaxPixels},
      {"cm saturates low", true, 65535, -1e30f, kMinPixels},
      {"4 in at 300", false, 300, 4.0f, 1200},
      {"3.33 in at 96", false, 96, 3.33f, 319},  // 319.68
      {"0.1 in at 10", false, 10, 0.1f, 1},      // 0.1f is just above 0.1
      {"0 dpi inches as 300", false, 0, 1.0f, 300},
      {"inches saturate", false, 65535, 1e20f, kMaxPixels},
      {"NaN gives 0", false, 300, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    const std::int32_t have = c.centimetres ? CmToPixels(c.resolution, c.size) : InchesToPixels(c.resolution, c.size);
    EXPECT_EQ(have, c.expected) << c.name;
  }
}

struct FromPixelsCase {
  const char* name;
  std::int32_t pixels;
  std::uint16_t resolution;
  float centimetres;
  float inches;
};

// EXPECT_EQ compares the floats exactly, with no tolerance. The finer expected values are worked
// out in long double and narrowed once; 2147483647 itself narrows to 2147483648.
TEST(UnitConversions, PixelsToPhysicalSizesInSinglePrecision) {
  const FromPixelsCase cases[] = {
      {"1200 at 300", 1200, 300, 10.16f, 4.0f},
      {"1 at 72", 1, 72, static_cast<float>(2.54L / 72), static_cast<float>(1.0L / 72)},
      {"0 dpi as 300", 600, 0, 5.08f, 2.0f},
      {"negative stays negative", -1200, 300, -10.16f, -4.0f},
      {"largest count", kMaxPixels, 1, static_cast<float>(2147483647.0L * 2.54L), 2147483647.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelsToCm(c.pixels, c.resolution), c.centimetres) << c.name;
    EXPECT_EQ(PixelsToInches(c.pixels, c.resolution), c.inches) << c.name;
  }
}

TEST(UnitConversions, CentimetresDoNotRoundTripWhereSinglePrecisionFallsShort) {
  // 1200 px at 300 dpi is 10.16 cm, held in single precision just below
  // 10.16, so converting it back truncates to 1199; inches are exact here.
  EXPECT_EQ(CmToPixels(300, PixelsToCm(1200, 300)), 1199);
  // 1200 / 300 is 4, which single precision holds exactly, so truncation has nothing to cut.
  EXPECT_EQ(InchesToPixels(300, PixelsToInches(1200, 300)), 1200);
}

// The order of the list is a contract, since an index alone selects the filter. An index outside 0
// to 8 yields an empty optional rather than some fallback filter.
TEST(ResizeMethods, ListIndexMapsToFilter) {
  const TResampleFilter expected[] = {rfNearest, rfBilinear, rfBicubic,  rfTriangle, rfBell,
                                      rfBSpline, rfLanczos3, rfMitchell, rfHermite};
  for (int index = 0; index < 9; ++index) EXPECT_EQ(ResizeMethodFilter(index), expected[index]) << index;
  EXPECT_FALSE(ResizeMethodFilter(-1).has_value());
  EXPECT_FALSE(ResizeMethodFilter(9).has_value());
  // Ties the default index to its entry by text, so reordering the table without moving the index
  // fails here.
  EXPECT_STREQ(kResizeMethods[kDefaultResizeMethodIndex].builtInText, "B-Spline Filter");
}

}  // namespace
}  // namespace vorn
