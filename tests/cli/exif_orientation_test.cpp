// Turning pictures upright: every pixel, alpha included, lands where the
// EXIF standard's definition of each orientation puts it.
#include "operations/metadata/exif_orientation.h"

#include <gtest/gtest.h>

#include <functional>

#include "bitmap_test_util.h"

namespace vorn {
namespace {

struct Place {
  int x, y;
};
// Where stored pixel (x, y) of a w x h picture is seen.
using Mapping = std::function<Place(int x, int y, int w, int h)>;

TEST(ExifOrientation, EveryPixelLandsWhereTheOrientationSays) {
  // Entry i belongs to orientation i + 1, so the order matters. The width and height passed in are
  // those of the stored picture, before turning. In orientation 6, for example, stored pixel (0,
  // 0) of the 7 x 5 picture is seen at (5 - 1 - 0, 0) = (4, 0), the top right corner of a 5 x 7
  // picture.
  const Mapping mappings[] = {
      [](int x, int y, int, int) {
        return Place{x, y};
      },
      [](int x, int y, int w, int) {
        return Place{w - 1 - x, y};
      },
      [](int x, int y, int w, int h) {
        return Place{w - 1 - x, h - 1 - y};
      },
      [](int x, int y, int, int h) {
        return Place{x, h - 1 - y};
      },
      [](int x, int y, int, int) {
        return Place{y, x};
      },
      [](int x, int y, int, int h) {
        return Place{h - 1 - y, x};
      },
      [](int x, int y, int w, int h) {
        return Place{h - 1 - y, w - 1 - x};
      },
      [](int x, int y, int w, int) {
        return Place{y, w - 1 - x};
      },
  };
  // Unequal sides make a forgotten swap visible in the size. They are also small enough for x * 16
  // + y to be different for each pixel and fit a byte: the largest is 6 * 16 + 4 = 100.
  constexpr int kWidth = 7, kHeight = 5;
  const auto code = [](int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * 16 + y)}; };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    TIEBitmap image;
    test::AllocateOnHeap(image, kWidth, kHeight, ieRGB24);
    test::PaintRGB(image, code);
    for (int y = 0; y < kHeight; ++y) {
      // Alpha is kept in rows of its own, so it gets the same code to show that it moves together
      // with the colour.
      for (int x = 0; x < kWidth; ++x) image.Alpha().Row(y)[x] = static_cast<std::uint8_t>(x * 16 + y);
    }
    ApplyExifOrientation(image, orientation);
    const bool swapped = OrientationSwapsSides(orientation);
    // These must stop the test, because the loops below would otherwise read outside a picture of
    // the wrong size.
    ASSERT_EQ(image.Width(), swapped ? kHeight : kWidth) << orientation;
    ASSERT_EQ(image.Height(), swapped ? kWidth : kHeight) << orientation;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Place seen = mappings[orientation - 1](x, y, kWidth, kHeight);
        const std::uint8_t* pixel = image.Row(seen.y) + 3 * seen.x;
        EXPECT_EQ((RgbTriple{pixel[0], pixel[1], pixel[2]}), code(x, y))
            << "orientation " << orientation << ", stored " << x << "," << y;
        EXPECT_EQ(image.Alpha().Row(seen.y)[seen.x], x * 16 + y) << "orientation " << orientation;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
