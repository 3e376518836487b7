/*
 * Checks that AdjustGainOffset stretches each colour channel linearly from its own minimum and
 * maximum to 0..255, truncating fractions. The tests paint channels with known ranges, run the
 * operation in place and compare exact values, including the flat channels that have no range to
 * stretch.
 */
#include <gtest/gtest.h>

#include "operation_test_util.h"
#include "operations/colour_ops.h"

namespace vorn::test {
namespace {

TEST(AdjustGainOffset, FullRangeChannelsStayAsTheyAre) {
  TIEBitmap image;
  AllocateOnHeap(image, 256, 2, ieRGB24);
  // All three channels run over 0..255 in the 256 columns, so the exact stretch is the identity
  // and any rounding error would show.
  PaintRGB(image, [](int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x ^ y)}; });
  const TPixelRows before = PixelRows(image);
  AdjustGainOffset(image, nullptr, nullptr);
  EXPECT_EQ(PixelRows(image), before);
}

// Every possible range width: the minimum lands on 0, the maximum on 255,
// and a value in between on the integer part of its exact stretch.
TEST(AdjustGainOffset, StretchesEveryRangeWidthToTheFullScale) {
  for (int width = 1; width <= 255; ++width) {
    // The range is roughly centred in 0..255. Width 100 gives 77, 127 and 177, and the middle maps
    // to 50 * 255 / 100 = 127. At width 1 the middle equals the minimum, 127, and maps to 0.
    const int minimum = (255 - width) / 2, middle = minimum + width / 2, maximum = minimum + width;
    TIEBitmap image;
    AllocateOnHeap(image, 3, 1, ieRGB24);
    PaintRGB(image, [&](int x, int) { return Grey(x == 0 ? minimum : x == 1 ? middle : maximum); });
    AdjustGainOffset(image, nullptr, nullptr);
    EXPECT_EQ(PixelRGB(image, 0, 0), Grey(0)) << "width " << width;
    EXPECT_EQ(PixelRGB(image, 1, 0), Grey((width / 2) * 255 / width)) << "width " << width;
    EXPECT_EQ(PixelRGB(image, 2, 0), Grey(255)) << "width " << width;
  }
}

TEST(AdjustGainOffset, StretchesEachChannelOnItsOwn) {
  TIEBitmap image;
  AllocateOnHeap(image, 2, 1, ieRGB24);
  // blue 10..35 (width 25), green 100..300 impossible so 100..200, red 0..255
  PaintRGB(image, [](int x, int) { return x == 0 ? RgbTriple{10, 100, 0} : RgbTriple{35, 200, 255}; });
  // One range shared by all channels would be 0..255 here and leave blue at 10 and 35.
  AdjustGainOffset(image, nullptr, nullptr);
  EXPECT_EQ(PixelRGB(image, 0, 0), (RgbTriple{0, 0, 0}));
  EXPECT_EQ(PixelRGB(image, 1, 0), (RgbTriple{255, 255, 255}));
}

TEST(AdjustGainOffset, FlatChannelsAreLeftUnchanged) {
  TIEBitmap image;
  AllocateOnHeap(image, 3, 2, ieRGB24);
  PaintRGB(image, [](int x, int) { return RgbTriple{77, std::uint8_t(50 + 25 * x), 0}; });  // blue and red flat
  AdjustGainOffset(image, nullptr, nullptr);
  EXPECT_EQ(PixelRGB(image, 0, 1), (RgbTriple{77, 0, 0}));
  EXPECT_EQ(PixelRGB(image, 1, 1), (RgbTriple{77, 127, 0}));  // 25 * 255 / 50 = 127.5
  EXPECT_EQ(PixelRGB(image, 2, 1), (RgbTriple{77, 255, 0}));

  // With one pixel, minimum and maximum coincide in every channel, so the range width is zero and
  // nothing may change.
  TIEBitmap single;
  AllocateOnHeap(single, 1, 1, ieRGB24);
  PaintUniform(single, RgbTriple{1, 2, 3});
  AdjustGainOffset(single, nullptr, nullptr);
  EXPECT_EQ(PixelRGB(single, 0, 0), (RgbTriple{1, 2, 3}));
}

}  // namespace
}  // namespace vorn::test
