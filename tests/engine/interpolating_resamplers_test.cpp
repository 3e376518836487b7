/*
 * Checks the fast linear, area bilinear and area bicubic resamplers against values worked out by
 * hand, along with the tables and the fixed-point step beneath them. Each test paints a small
 * source, runs it through ResampleInto and reads back the destination's pixels. Expected values
 * depend on exact truncation and on which source pixels neighbouring ranges share, so a change in
 * rounding shows up here as a difference of one level. One-bit sources take paths of their own and
 * are tested last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/linear/linear_tables.h"
#include "engine/resample_paths.h"
#include "resampler_fixtures.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;
using test::ResampledRow;
using Grid = std::vector<std::vector<int>>;

// Runs a whole grid of grey levels through ResampleInto without callbacks and returns the red
// channel, which stands for the pixel because the source is grey.
Grid ResampledGrey(const Grid& rows, int width, int height, TResampleFilter filter) {
  TIEBitmap source, dest;
  test::PaintGrey(source, rows);
  ResampleInto(source, dest, width, height, filter, nullptr, nullptr);
  return test::RedGrid(dest);
}

// The third argument is the way towards the second value in units of 1/131072, so 65536 is half.
// Results round down whichever value is larger: one unit from 200 towards 100 already gives 199,
// and 127.5 gives 127.
TEST(Interpolate, FloorsTowardTheFirstValue) {
  EXPECT_EQ(Interpolate(200, 100, 65536), 150);
  EXPECT_EQ(Interpolate(200, 100, 1), 199);
  EXPECT_EQ(Interpolate(100, 200, 131071), 199);
  EXPECT_EQ(Interpolate(0, 255, 65536), 127);
}

TEST(LinearTables, RangesUseExtendedQuotients) {
  // double(2 / 20) is a hair above 0.1, so 1 / dy is a hair below 10.
  const double dy = LinearRatio(20, 2);
  EXPECT_EQ(AveragedRowsFor(0, dy, 20, 2).first, 0);
  EXPECT_EQ(AveragedRowsFor(0, dy, 20, 2).last, 9);
  // The second row would start at 10, but the quotient a hair below 10 truncates to 9. It
  // therefore averages nothing but row 9, which the first range has already used.
  EXPECT_EQ(AveragedRowsFor(1, dy, 20, 2).first, 9);
  EXPECT_EQ(AveragedRowsFor(1, dy, 20, 2).last, 9);
  // Halving 6 pixels: 0..2, 2..4, then 4 alone.
  const LinearColumns halves = BuildLinearColumns(6, 3, LinearRatio(6, 3));
  // The arrays q and r hold the first and last source column, both included, so columns 2 and 4
  // each count in two neighbouring averages.
  EXPECT_EQ(halves.q, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(halves.r, (std::vector<int>{2, 4, 4}));
  const LinearColumns doubled = BuildLinearColumns(2, 4, LinearRatio(2, 4));
  EXPECT_EQ(doubled.q, (std::vector<int>{0, 0, 1, 1}));
  // When enlarging, q is the left source column and p the distance to the next one in the units of
  // Interpolate, so 65536 marks a point halfway between two columns.
  EXPECT_EQ(doubled.p, (std::vector<int>{0, 65536, 0, 65536}));
}

TEST(InterpolatingResamplers, WorkedRows) {
  // Halving with fast linear averages 0, 100 and 200 to 100 and then takes 200 alone, so the 255
  // is not read. The area filters average separate pairs instead: 50, and 227.5 cut to 227. When
  // enlarging they sample the end of each step, which is why 127 comes first.
  test::ExpectRows({
      {"fast linear enlarges (0,255) to 4", {0, 255}, 4, rfFastLinear, {0, 127, 255, 255}},
      {"fast linear halves by averaging shared ranges", {0, 100, 200, 255}, 2, rfFastLinear, {100, 200}},
      {"area bilinear enlarges at segment ends", {0, 255}, 4, rfBilinear, {127, 255, 255, 255}},
      {"area bicubic enlarges at segment ends", {0, 255}, 4, rfBicubic, {127, 255, 255, 255}},
      {"area bilinear halves by area", {0, 100, 200, 255}, 2, rfBilinear, {50, 227}},
      {"area bicubic halves by the same area", {0, 100, 200, 255}, 2, rfBicubic, {50, 227}},
  });
}

TEST(FastLinear, UnchangedSideAveragesWithTheNextPixel) {
  // The width does not change, yet each pixel is averaged with its right neighbour: (10 + 20) / 2
  // = 15, (20 + 40) / 2 = 30, and 40 has no neighbour. Rows are then interpolated, so the second
  // one starts with (15 + 55) / 2 = 35.
  EXPECT_EQ(ResampledGrey({{10, 20, 40}, {50, 60, 90}}, 3, 4, rfFastLinear),
            (Grid{{15, 30, 40}, {35, 52, 65}, {55, 75, 90}, {55, 75, 90}}));
  // Here the height is the unchanged side, and the same averaging runs downwards.
  EXPECT_EQ(ResampledGrey({{10}, {20}, {40}}, 2, 3, rfFastLinear), (Grid{{15, 15}, {30, 30}, {40, 40}}));
}

TEST(FastLinear, TwentyRowsToTwoAverageTenThenTakeRowNine) {
  Grid column;
  for (int y = 0; y < 20; ++y) column.push_back({10 * y});
  // Rows 0 to 9 hold 0 to 90 and average 45; the second result is row 9 alone, 90.
  EXPECT_EQ(ResampledGrey(column, 1, 2, rfFastLinear), (Grid{{45}, {90}}));
}

TEST(FastLinear, SameSizeIsAnExactCopyWithAlpha) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 5, 3, ieRGB24);
  test::PaintRGB(source, [](int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(y), 9}; });
  source.Alpha().Row(1)[2] = 40;
  // With both sides unchanged the averaging with neighbours must not happen at all, so this case
  // needs a plain copy.
  ASSERT_TRUE(ResampleInto(source, dest, 5, 3, rfFastLinear, nullptr, nullptr));
  EXPECT_EQ(test::PixelRGB(dest, 4, 2), (RgbTriple{4, 2, 9}));
  EXPECT_EQ(dest.Alpha().Row(1)[2], 40);
  EXPECT_EQ(dest.Alpha().Row(1)[3], 255);
}

TEST(AreaResampler, BicubicEdgeStaysInRange) {
  // Without the clamp the overshoot beside the edge would wrap round in the
  // low 8 bits and show as a dark dip; the truncated area may still land
  // one level below its neighbour.
  for (int width : {7, 13, 29}) {
    const std::vector<int> row = ResampledRow({0, 0, 0, 255, 255, 255}, width, rfBicubic);
    for (size_t i = 1; i < row.size(); ++i) EXPECT_GE(row[i], row[i - 1] - 1) << "width " << width << " at " << i;
    EXPECT_GE(row.back(), 254);
  }
  // Both sides grow here, so the rows go through the cubic as well and the clamp is tested
  // downwards too.
  const Grid down = ResampledGrey({{0, 0}, {0, 0}, {255, 255}, {255, 255}}, 5, 11, rfBicubic);
  for (size_t y = 1; y < down.size(); ++y) EXPECT_GE(down[y][2], down[y - 1][2] - 1) << "row " << y;
}

TEST(AreaResampler, ShrinkingBothWaysIsTheSameAreaAverageForBoth) {
  std::mt19937 random(3);
  TIEBitmap source, bilinear, bicubic;
  // The sizes are chosen so that neither ratio is a whole number, which brings partly covered
  // source pixels into the sums.
  AllocateOnHeap(source, 31, 17, ieRGB24);
  test::FillRandom(source, random);
  ASSERT_TRUE(ResampleInto(source, bilinear, 9, 5, rfBilinear, nullptr, nullptr));
  ASSERT_TRUE(ResampleInto(source, bicubic, 9, 5, rfBicubic, nullptr, nullptr));
  EXPECT_EQ(test::PixelDifference(bilinear, bicubic), "");
}

TEST(InterpolatingResamplers, ProgressValues) {
  struct Case {
    TResampleFilter filter;
    int width, height;
    std::vector<int> expected;
  };
  const Case cases[] = {
      // s = double(100 / 5.5): source rows 0, 1, then 2 + destination rows.
      {rfFastLinear, 3, 3, {0, 18, 36, 54, 72}},
      // finished rows / 4 x 100
      {rfBilinear, 3, 4, {25, 50, 75, 100}},
      {rfBicubic, 1, 3, {33, 66, 100}},
  };
  for (const Case& c : cases) {
    TIEBitmap source, dest;
    AllocateOnHeap(source, 2, 2, ieRGB24);
    source.Fill(0);
    std::vector<int> reports;
    ResampleInto(
        source, dest, c.width, c.height, c.filter, [&](void*, int per) { reports.push_back(per); }, nullptr);
    EXPECT_EQ(reports, c.expected) << "filter " << int(c.filter);
  }
}

TEST(OneBitPaths, SameSizeStaysOneBitOtherSizesTurnGrey) {
  for (TResampleFilter filter : {rfFastLinear, rfBilinear, rfBicubic}) {
    TIEBitmap source, same, other;
    AllocateOnHeap(source, 9, 4, ieBW1);
    source.Fill(0);
    test::SetBit(source, 3, 2, true);
    ASSERT_TRUE(ResampleInto(source, same, 9, 4, filter, nullptr, nullptr));
    EXPECT_EQ(same.Kind(), ieBW1);
    EXPECT_TRUE(test::Bit(same, 3, 2));
    EXPECT_FALSE(test::Bit(same, 4, 2));
    // Changing one side is enough to leave the 1-bit format, as the averages need grey levels.
    ASSERT_TRUE(ResampleInto(source, other, 18, 4, filter, nullptr, nullptr));
    EXPECT_EQ(other.Kind(), ieRGB24);
  }
}

TEST(OneBitPaths, LinearInterpolatesAcrossAndSamplesAShrinkingHeight) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2, 2, ieBW1);
  source.Fill(0);
  test::SetBit(source, 1, 0, true);  // row 0: black, white; row 1 black
  // The height shrinks by picking row 0. Averaging it with the black row 1 would have halved the
  // white pixels to 127.
  ASSERT_TRUE(ResampleInto(source, dest, 4, 1, rfFastLinear, nullptr, nullptr));
  EXPECT_EQ(test::RedGrid(dest), (Grid{{0, 127, 255, 255}}));
  EXPECT_EQ(test::PixelRGB(dest, 1, 0), (RgbTriple{127, 127, 127}));
}

TEST(OneBitPaths, BoxShrinkCountsWhiteBitsInSharedWindows) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 2, ieBW1);
  source.Fill(0);
  for (int y = 0; y < 2; ++y) {
    test::SetBit(source, 1, y, true);
    test::SetBit(source, 3, y, true);
  }
  ASSERT_TRUE(ResampleInto(source, dest, 2, 1, rfBicubic, nullptr, nullptr));
  // The first window covers columns 0 and 1, half of them white, giving 127. The second covers
  // columns 1 to 3, two thirds white, giving 170. Column 1 counts in both.
  EXPECT_EQ(test::RedGrid(dest), (Grid{{127, 170}}));
}

TEST(OneBitPaths, BoxShrinkRowWindowsHalveTheWholePartOfTheRatio) {
  // ry = 5.3: row 2 covers rows Trunc(10.6 - 2.65) .. Trunc(10.6 + 5 / 2)
  // = 7..13 (a whole-number half would stop at 12), row 3 covers 13..18.
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2, 53, ieBW1);
  source.Fill(0);
  test::SetBit(source, 0, 13, true);
  test::SetBit(source, 1, 13, true);
  ASSERT_TRUE(ResampleInto(source, dest, 1, 10, rfFastLinear, nullptr, nullptr));
  const Grid grid = test::RedGrid(dest);
  EXPECT_EQ(grid[1][0], 0);
  // Two white bits in a window of 2 columns by 7 rows. The next window shares row 13 but has 6
  // rows, hence the divisor 12.
  EXPECT_EQ(grid[2][0], 255 * 2 / 14);
  EXPECT_EQ(grid[3][0], 255 * 2 / 12);
  EXPECT_EQ(grid[4][0], 0);
}

// 255 x the white bits of a 3000 x 3000 window passes 2^31: the count must
// not wrap.
TEST(OneBitPaths, BoxShrinkOfAHugeWindowStaysWhite) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 3000, 3000, ieBW1);
  // With each source bit set, the result has to be full white whatever part of the image the
  // window covers.
  source.Fill(1);
  ASSERT_TRUE(ResampleInto(source, dest, 1, 1, rfBilinear, nullptr, nullptr));
  EXPECT_EQ(test::PixelRGB(dest, 0, 0), (RgbTriple{255, 255, 255}));
}

}  // namespace
}  // namespace vorn
