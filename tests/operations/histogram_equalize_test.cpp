#include "operations/histogram_equalize.h"

#include <gtest/gtest.h>

#include "operation_test_util.h"
#include "operations/colour_ops.h"

namespace vorn::test {
namespace {

TEST(HistAutoEqualize, UniformImages) {
  struct Case {
    int level;
    int expected;  // mid grey's range is 0..250 and its mean lies inside
  } cases[] = {{128, 128}, {255, 250}, {0, 0}};
  for (const Case& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 100, 100, ieRGB24);
    PaintUniform(image, Grey(c.level));
    HistAutoEqualize(image, nullptr, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {50, 50}, {99, 99}, {99, 0}}) {
      EXPECT_EQ(PixelRGB(image, x, y), Grey(c.expected)) << "level " << c.level << " at " << x << "," << y;
    }
  }
}

TEST(HistAutoEqualize, OnePixelHighImageTurnsBlack) {
  TIEBitmap image;
  AllocateOnHeap(image, 9, 1, ieRGB24);
  PaintRGB(image, [](int x, int) { return RgbTriple{std::uint8_t(30 * x), 200, 255}; });
  HistAutoEqualize(image, nullptr, nullptr);
  EXPECT_EQ(RedGrid(image), (std::vector<std::vector<int>>{std::vector<int>(9, 0)}));
  EXPECT_EQ(PixelRGB(image, 8, 0), Grey(0));
}

// Black with a white last row and last column: the histogram sees only the
// four black pixels, so level 0 spans 0..113 and every other level maps
// to 113. Pixels next to the white edge take their neighbourhood mean (85)
// or, when that lies above the range (141), high[0] = 113; both decided
// from the untouched source.
TEST(HistAutoEqualize, LastRowAndColumnAreMappedButNotCounted) {
  TIEBitmap image;
  AllocateOnHeap(image, 3, 3, ieRGB24);
  PaintRGB(image, [](int x, int y) { return Grey(x == 2 || y == 2 ? 255 : 0); });
  HistAutoEqualize(image, nullptr, nullptr);
  const std::vector<std::vector<int>> expected = {{0, 85, 113}, {85, 113, 113}, {113, 113, 113}};
  EXPECT_EQ(RedGrid(image), expected);
}

// The same layout in red: the histogram again holds only level 0 (range
// 0..113, every other level 113..113). A red edge pixel (level 53) takes
// low[c] for each channel c on its own: red 255 -> low[255] = 113, while
// green and blue 0 -> low[0] = 0. Pixels whose mean stays in 0..113 take
// the mean colour.
TEST(HistAutoEqualize, ChannelsAreLookedUpInTheGreyLevelTables) {
  TIEBitmap image;
  AllocateOnHeap(image, 3, 3, ieRGB24);
  PaintRGB(image, [](int x, int y) { return x == 2 || y == 2 ? RgbTriple{0, 0, 255} : Grey(0); });
  HistAutoEqualize(image, nullptr, nullptr);
  const std::vector<std::vector<int>> expectedRed = {{0, 85, 113}, {85, 141, 113}, {113, 113, 113}};
  EXPECT_EQ(RedGrid(image), expectedRed);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(PixelRGB(image, x, y).g, 0);
      EXPECT_EQ(PixelRGB(image, x, y).b, 0);
    }
  }
}

TEST(ComputeLevelRanges, AdvancesOnlyWhenTheAccumulatorExceedsTheTarget) {
  GreyHistogram counts{};
  counts[0] = 1;  // equals the target of 256 / 256: no step yet
  counts[1] = 1;  // now above it: one step
  counts[2] = 3;  // 1 left over + 3 = 4: three more steps (4, 3, 2 > 1)
  const LevelRanges r = ComputeLevelRanges(counts, 256);
  EXPECT_EQ(r.low[0], 0);
  EXPECT_EQ(r.high[0], 0);
  EXPECT_EQ(r.low[1], 0);
  EXPECT_EQ(r.high[1], 1);
  EXPECT_EQ(r.low[2], 1);
  EXPECT_EQ(r.high[2], 4);
  EXPECT_EQ(r.low[3], 4);
  EXPECT_EQ(r.high[255], 4);
}

TEST(ComputeLevelRanges, ClampsTheOutputLevelTo255) {
  GreyHistogram counts{};
  counts[7] = 10'000;  // far more than the whole image's share per level
  const LevelRanges r = ComputeLevelRanges(counts, 256);
  EXPECT_EQ(r.low[7], 0);
  EXPECT_EQ(r.high[7], 255);
  EXPECT_EQ(r.low[8], 255);
}

}  // namespace
}  // namespace vorn::test
