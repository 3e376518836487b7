/*
 * Pins the exact pixel values that ConvertToGray and Negative produce on small heap bitmaps. Each
 * test paints a known pattern, runs the operation in place and reads the pixels back through the
 * shared helpers. RgbTriple literals list blue, green, red in that order, so {0, 0, 255} is red.
 */
#include "operations/colour_ops.h"

#include <gtest/gtest.h>

#include "operation_test_util.h"

namespace vorn::test {
namespace {

struct GreyCase {
  RgbTriple in;
  int grey;
};

TEST(ConvertToGray, UsesTheIntegerLuminanceWeights) {
  const GreyCase cases[] = {
      {{0, 0, 255}, 53},       // pure red: 255 * 21 / 100
      {{255, 255, 255}, 255},  // white stays white
      {{0, 255, 0}, 181},      // pure green: 255 * 71 / 100
      {{255, 0, 0}, 20},       // pure blue: 255 * 8 / 100
      {{30, 200, 10}, 146},    // (10 * 21 + 200 * 71 + 30 * 8) / 100 = 146.5, truncated
      {{0, 0, 0}, 0},
  };
  for (const GreyCase& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 3, 2, ieRGB24);
    PaintUniform(image, c.in);
    ConvertToGray(image, nullptr, nullptr);
    EXPECT_EQ(RedGrid(image), std::vector<std::vector<int>>(2, std::vector<int>(3, c.grey)))
        << "b,g,r = " << int(c.in.b) << "," << int(c.in.g) << "," << int(c.in.r);
    EXPECT_EQ(PixelRGB(image, 2, 1), Grey(c.grey));
    // The result stays a 24-bit image, with the grey level repeated in all three channels.
    EXPECT_EQ(image.Kind(), ieRGB24);
  }
}

TEST(Negative, InvertsEveryChannelAndTwiceGivesTheImageBack) {
  TIEBitmap image;
  AllocateOnHeap(image, 7, 5, ieRGB24);
  PaintRGB(image, [](int x, int y) {
    return RgbTriple{std::uint8_t(x), std::uint8_t(10 * y), std::uint8_t(200 + x + y)};
  });
  const TPixelRows before = PixelRows(image);
  Negative(image, nullptr, nullptr);
  // Pixel (3, 4) was painted {3, 40, 207}, and 255 minus each channel gives {252, 215, 48}.
  EXPECT_EQ(PixelRGB(image, 3, 4), (RgbTriple{252, 215, 48}));
  Negative(image, nullptr, nullptr);
  EXPECT_EQ(PixelRows(image), before);
}

TEST(Negative, InvertsTheBitsOfOneBitImages) {
  TIEBitmap image;
  AllocateOnHeap(image, 11, 2, ieBW1);
  PaintBytes(image, [](int, int) { return std::uint8_t{0}; });
  // A single set bit in the second row shows a row or column mix-up, which a uniform image would
  // hide.
  SetBit(image, 4, 1, true);
  Negative(image, nullptr, nullptr);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 11; ++x) EXPECT_EQ(Bit(image, x, y), !(x == 4 && y == 1)) << x << "," << y;
  }
}

}  // namespace
}  // namespace vorn::test
