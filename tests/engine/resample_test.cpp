/*
 * Exercises resampling through small images whose expected pixels can be worked out by hand. The
 * size rules are checked first on plain numbers, then nearest-neighbour copying, the two
 * ink-preserving projection filters, and the handling of alpha. Nearly all image tests follow one
 * path: allocate and paint a source, call ResampleInto with an unallocated destination, then read
 * the destination back. No state is shared between tests; the projection tests run once per ink
 * colour through a bool parameter.
 */
#include "engine/resample.h"

#include <gtest/gtest.h>

#include <vector>

#include "bitmap_test_util.h"
#include "engine/resample_paths.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;

// A request of -1 beside a positive size derives that side from the aspect ratio, zero takes the
// source's size, and other negatives count by absolute value. Two negatives, or an empty source,
// produce nothing.
TEST(ResampleSizeRules, TableOfRequests) {
  struct Case {
    int sw, sh, w, h;
    bool produced;
    int ew, eh;
  };
  // Derived sides are truncated but never fall below 1: 600 * 300 / 801 = 224.7 gives 224, and 3 *
  // 10 / 1000 = 0.03 gives 1. With (-1, 0) there is no positive side to derive from, so the width
  // becomes 1 and the height stays 600.
  const Case cases[] = {
      {800, 600, -1, 300, true, 400, 300}, {801, 600, 300, -1, true, 300, 224}, {800, 600, -1, 0, true, 1, 600},
      {800, 600, -5, 300, true, 5, 300},   {800, 600, 0, 0, true, 800, 600},    {800, 600, -1, -1, false, 0, 0},
      {800, 600, -3, -1, false, 0, 0},     {800, 600, 0, -7, true, 800, 7},     {800, 600, 5, -1, true, 5, 3},
      {3, 1000, 1, -1, true, 1, 333},      {1000, 3, 10, -1, true, 10, 1},      {0, 600, 10, 10, false, 0, 0},
  };
  for (const auto& c : cases) {
    TargetSize size;
    const bool produced = ComputeTargetSize(c.sw, c.sh, c.w, c.h, size);
    EXPECT_EQ(produced, c.produced) << c.sw << "x" << c.sh << " (" << c.w << "," << c.h << ")";
    if (produced) {
      EXPECT_EQ(size.width, c.ew) << c.sw << "x" << c.sh << " (" << c.w << "," << c.h << ")";
      EXPECT_EQ(size.height, c.eh) << c.sw << "x" << c.sh << " (" << c.w << "," << c.h << ")";
    }
  }
}

// Source pixel x of one row has red = x, so the result names the column read.
std::vector<int> NearestColumns(int sourceWidth, int destWidth) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, sourceWidth, 1, ieRGB24);
  // RgbTriple lists red last, so x goes into the third member. The cast to a byte keeps column
  // numbers distinct only up to a width of 256.
  test::PaintRGB(source, [](int x, int) { return RgbTriple{0, 0, std::uint8_t(x)}; });
  EXPECT_TRUE(ResampleInto(source, dest, destWidth, 1, rfNone, nullptr, nullptr));
  return test::RedGrid(dest)[0];
}

TEST(NearestCopy, ColumnMapsUseExtendedProducts) {
  EXPECT_EQ(NearestColumns(3, 2), (std::vector<int>{0, 1}));
  // Destination column x reads source column Trunc(x * 3 / 6), so column 3 reads 1.5, truncated to
  // 1.
  EXPECT_EQ(NearestColumns(3, 6), (std::vector<int>{0, 0, 1, 1, 2, 2}));
  // double(1/3) * 3 stays below 1 when the product is extended.
  EXPECT_EQ(NearestColumns(2, 6), (std::vector<int>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(NearestColumns(4, 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(NearestCopy, RowsMapAndEveryKindCopies) {
  for (TIEPixelKind kind : {ieGray8, ieGray16, ieCMYK, ieRGB48, ie32f, iePalette8}) {
    TIEBitmap source, dest;
    AllocateOnHeap(source, 3, 3, kind);
    const int bytes = BitsPerPixel(kind) / 8;
    for (int y = 0; y < 3; ++y) {
      // Each byte gets its own value within the image, so a wrong row, column or byte offset shows
      // up. With six bytes per pixel the largest is 2 * 100 + 17 = 217, which still fits a byte.
      for (int i = 0; i < 3 * bytes; ++i) source.Row(y)[i] = static_cast<std::uint8_t>(y * 100 + i);
    }
    ASSERT_TRUE(ResampleInto(source, dest, 6, 2, rfNone, nullptr, nullptr));
    EXPECT_EQ(dest.Kind(), kind);
    // row 1 of 2 reads source row Trunc(1.5) = 1; column 5 reads column 2
    for (int i = 0; i < bytes; ++i) EXPECT_EQ(dest.Row(1)[5 * bytes + i], 100 + 2 * bytes + i) << int(kind);
  }
}

TEST(NearestCopy, OneBitStaysOneBit) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 1, ieBW1);
  source.Fill(0);
  test::SetBit(source, 1, 0, true);
  test::SetBit(source, 3, 0, true);
  ASSERT_TRUE(ResampleInto(source, dest, 8, 1, rfNone, nullptr, nullptr));
  EXPECT_EQ(dest.Kind(), ieBW1);
  std::vector<bool> bits;
  for (int x = 0; x < 8; ++x) bits.push_back(test::Bit(dest, x, 0));
  // Doubling the width repeats each source bit, so 0 1 0 1 becomes 0 0 1 1 0 0 1 1.
  EXPECT_EQ(bits, (std::vector<bool>{false, false, true, true, false, false, true, true}));
}

TEST(NearestCopy, PaletteIsKept) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2, 2, iePalette8);
  // Entry 5 need not be used by a pixel: the palette has to be carried over as a whole, apart from
  // the indices.
  source.SetPaletteEntry(5, RgbTriple{9, 8, 7});
  ASSERT_TRUE(ResampleInto(source, dest, 4, 4, rfNone, nullptr, nullptr));
  EXPECT_EQ(dest.GetPaletteEntry(5), (RgbTriple{9, 8, 7}));
}

TEST(NearestCopy, ProgressIsTruncatedRowFraction) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2, 2, ieRGB24);
  std::vector<int> reports;
  ResampleInto(
      source, dest, 2, 3, rfNone, [&](void*, int per) { reports.push_back(per); }, nullptr);
  // s = double(100 / 3.5) = 28.57...
  EXPECT_EQ(reports, (std::vector<int>{0, 28, 57}));
}

// The parameter is true for black ink on white (rfProjectBW) and false for white ink on black
// (rfProjectWB).
class Projection : public ::testing::TestWithParam<bool> {};

// A 1-pixel line must survive a halving under projection.
TEST_P(Projection, ThinLinesSurviveHalving) {
  const bool blackOnWhite = GetParam();
  const std::uint8_t background = blackOnWhite ? 255 : 0;
  const std::uint8_t line = blackOnWhite ? 0 : 255;
  // Stops at column 8 of 0..9, because a line in the last source column may be lost;
  // ProjectionWindows covers that case.
  for (int lineAt = 0; lineAt < 9; ++lineAt) {
    TIEBitmap source, dest;
    AllocateOnHeap(source, 10, 10, ieRGB24);
    test::PaintRGB(source, [&](int x, int) {
      return x == lineAt ? RgbTriple{line, line, line} : RgbTriple{background, background, background};
    });
    ASSERT_TRUE(ResampleInto(source, dest, 5, 5, blackOnWhite ? rfProjectBW : rfProjectWB, nullptr, nullptr));
    int inked = 0;
    for (int x = 0; x < 5; ++x) inked += test::PixelRGB(dest, x, 2).r == line;
    // At least one rather than exactly one: neighbouring windows share their border column, so a
    // line there can mark two destination columns.
    EXPECT_GE(inked, 1) << "line at column " << lineAt;
  }
}

// A value of 128 counts as ink for neither filter, so the result is pure background, 255 or 0, and
// not the grey of the source.
TEST_P(Projection, MidGrey128NeverTriggers) {
  const bool blackOnWhite = GetParam();
  TIEBitmap source, dest;
  AllocateOnHeap(source, 6, 6, ieRGB24);
  test::PaintRGB(source, [](int, int) { return RgbTriple{128, 128, 128}; });
  ASSERT_TRUE(ResampleInto(source, dest, 3, 3, blackOnWhite ? rfProjectBW : rfProjectWB, nullptr, nullptr));
  for (const auto& row : test::RedGrid(dest)) {
    for (int v : row) EXPECT_EQ(v, blackOnWhite ? 255 : 0);
  }
}

TEST_P(Projection, OneBitSourceWritesGreyColour) {
  const bool blackOnWhite = GetParam();
  TIEBitmap source, dest;
  AllocateOnHeap(source, 8, 8, ieBW1);
  source.Fill(blackOnWhite ? 1 : 0);
  // Draws a vertical line of ink at column 3, a clear bit on set ones for black ink and the
  // reverse for white.
  for (int y = 0; y < 8; ++y) test::SetBit(source, 3, y, !blackOnWhite);
  ASSERT_TRUE(ResampleInto(source, dest, 4, 4, blackOnWhite ? rfProjectBW : rfProjectWB, nullptr, nullptr));
  EXPECT_EQ(dest.Kind(), ieRGB24);
  const auto grid = test::RedGrid(dest);
  // Source column 3 lies inside 2..4 but outside 0..2, so destination column 2 takes the ink and
  // column 1 keeps the background.
  const int ink = blackOnWhite ? 0 : 255;
  // column 2 of 4 looks at source columns 2..4, column 1 at 0..2.
  EXPECT_EQ(grid[1][2], ink);
  EXPECT_EQ(grid[1][1], 255 - ink);
  EXPECT_EQ(grid[0][0], 255 - ink);
}

INSTANTIATE_TEST_SUITE_P(BothInks, Projection, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BlackOnWhite" : "WhiteOnBlack"; });

TEST(ProjectionWindows, LastColumnMayVanishAsSpecified) {
  // The window of the last destination column ends at q[dw-1], so a line in
  // the source's last column is not seen when halving.
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 1, ieRGB24);
  test::PaintRGB(source, [](int x, int) { return x == 3 ? RgbTriple{0, 0, 0} : RgbTriple{255, 255, 255}; });
  ASSERT_TRUE(ResampleInto(source, dest, 2, 1, rfProjectBW, nullptr, nullptr));
  EXPECT_EQ(test::RedGrid(dest)[0], (std::vector<int>{255, 255}));
}

TEST(ResampleAlpha, TransparentPixelsTurnGreyAndAlphaFollows) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 2, ieRGB24);
  test::PaintRGB(source, [](int, int) { return RgbTriple{0, 0, 255}; });
  source.Alpha().Row(0)[1] = 0;
  // The mask now holds a zero, so its all-opaque flag is cleared by hand to agree with the bytes.
  source.Alpha().SetAllMax(false);
  ASSERT_TRUE(ResampleInto(source, dest, 8, 2, rfNone, nullptr, nullptr));
  EXPECT_EQ(test::PixelRGB(source, 1, 0), (RgbTriple{128, 128, 128}));  // the source is changed
  EXPECT_EQ(test::PixelRGB(dest, 2, 0), (RgbTriple{128, 128, 128}));
  EXPECT_EQ(test::PixelRGB(dest, 0, 0), (RgbTriple{0, 0, 255}));
  ASSERT_TRUE(dest.HasAlpha());
  // Going from 4 to 8 columns, destination columns 2 and 3 both read the transparent source column
  // 1, and column 4 reads the opaque column 2.
  EXPECT_EQ(dest.Alpha().Row(0)[2], 0);
  EXPECT_EQ(dest.Alpha().Row(0)[3], 0);
  EXPECT_EQ(dest.Alpha().Row(0)[4], 255);
  EXPECT_FALSE(dest.Alpha().AllMax());
}

TEST(ResampleAlpha, OpaqueAlphaKeepsAllMax) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 2, ieRGB24);
  source.Alpha();
  ASSERT_TRUE(ResampleInto(source, dest, 2, 2, rfNone, nullptr, nullptr));
  EXPECT_TRUE(dest.Alpha().AllMax());
}

// A refused size must be detected before the destination is reallocated, so its old width of 7
// survives the call.
TEST(ResampleInto, BothNegativeLeavesDestinationUntouched) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 2, ieRGB24);
  AllocateOnHeap(dest, 7, 7, ieGray8);
  EXPECT_FALSE(ResampleInto(source, dest, -1, -1, rfNone, nullptr, nullptr));
  EXPECT_EQ(dest.Width(), 7);
}

TEST(ResampleBuffer, OtherKindsAreFilteredAsColour) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 4, 4, ieGray8);
  source.Fill(200);
  AllocateOnHeap(dest, 2, 2, ieGray8);
  // No size is passed here: the destination's own 2 x 2 allocation sets it, while its grey kind is
  // replaced by ieRGB24.
  ResampleBuffer(source, dest, rfProjectWB, nullptr, nullptr);
  EXPECT_EQ(dest.Kind(), ieRGB24);
  // Grey 200 is bright enough to count as white ink, so the projection writes full 255 and not
  // 200.
  EXPECT_EQ(test::PixelRGB(dest, 1, 1), (RgbTriple{255, 255, 255}));
}

}  // namespace
}  // namespace vorn
