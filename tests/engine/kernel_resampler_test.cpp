/*
 * Checks the kernel resamplers layer by layer: the filter curves, the lists of weighted source
 * pixels built from them, the division that turns weighted sums into levels, and finally whole
 * images through ResampleInto. Weights are integers on a scale of 256, and many expected values
 * follow from rounding them and then truncating the quotient. The later tests compare the colour,
 * 1-bit and 8-bit variants with one another, so a change to the arithmetic in one of them has to
 * be made in the others as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/resample_paths.h"
#include "engine/taps/contributors.h"
#include "engine/taps/kernel_arithmetic.h"
#include "engine/taps/kernel_filters.h"
#include "resampler_fixtures.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;

// The filters that work through contributor lists. The loops below run over this table, so a new
// kernel filter is covered once it is added here.
constexpr TResampleFilter kKernelFilters[] = {rfTriangle, rfHermite,  rfBell,    rfBSpline,
                                              rfLanczos3, rfMitchell, rfNearest, rfLinear};

TEST(KernelFilters, ShapesAndSupports) {
  struct Case {
    TResampleFilter filter;
    double x, expected, support;
  };
  // Nearest is deliberately lopsided: 0.5 counts and -0.5 does not, so a point midway between two
  // pixels takes one of them and not both. Bell reaches exactly 0 at its support, which means
  // nothing is cut off there.
  const Case cases[] = {
      {rfTriangle, -0.25, 0.75, 1.0},      {rfHermite, 0.5, 0.5, 1.0},
      {rfBell, 1.0, 0.125, 1.5},           {rfBell, 1.5, 0.0, 1.5},
      {rfBSpline, 0.0, 2.0 / 3.0, 2.0},    {rfBSpline, 1.0, 1.0 / 6.0, 2.0},
      {rfLanczos3, 0.0, 1.0, 3.0},         {rfLanczos3, 3.0, 0.0, 3.0},
      {rfMitchell, 0.0, 16.0 / 18.0, 2.0}, {rfMitchell, 1.0, 1.0 / 18.0, 2.0},
      {rfNearest, 0.5, 1.0, 1.0},          {rfNearest, -0.5, 0.0, 1.0},
      {rfLinear, -1.0, 0.0, 1.0},          {rfLinear, 0.25, 0.75, 1.0},
  };
  for (const Case& c : cases) {
    const KernelFilter& kernel = KernelFilterFor(c.filter);
    EXPECT_NEAR(kernel.weight(c.x), c.expected, 1e-15) << "filter " << int(c.filter) << " at " << c.x;
    EXPECT_EQ(kernel.support, c.support) << "filter " << int(c.filter);
  }
  // Lanczos vanishes at whole pixels only up to rounding; the weights must
  // still round to 0 there.
  EXPECT_LT(std::fabs(KernelFilterFor(rfLanczos3).weight(2.0)) * 256, 0.5);
  // Fast linear has no kernel, and asking for one must throw instead of returning some default
  // curve.
  EXPECT_THROW(KernelFilterFor(rfFastLinear), std::invalid_argument);
}

using Pairs = std::vector<std::pair<int, int>>;

// Turns a list into plain pairs that can be compared and printed. Order and repeated indices are
// kept, because both are part of what is tested.
Pairs ListOf(const ContributorLists& lists, int i) {
  Pairs pairs;
  for (const Contributor& c : lists.List(i)) pairs.emplace_back(c.index, c.weight);
  return pairs;
}

TEST(Contributors, ListsOfWorkedExamples) {
  struct Case {
    const char* what;
    int sourceLength, destLength;
    TResampleFilter filter;
    int index;
    Pairs expected;
  };
  // Enlarging 2 to 4 puts pixel 1 at source position 1/3, so the weights are 2/3 and 1/3 of 256,
  // rounded to 171 and 85. Entries that round to 0 are dropped, down to an empty list for 2000 to
  // 3, where each weight is about 0.26. The b-spline's 43 + 171 + 43 is 257, so code must divide
  // by the actual sum. Mirroring differs by side: past the left edge pixel 1 is used, past the
  // right edge the last pixel repeats.
  const Case cases[] = {
      {"triangle 2->4, first inner pixel", 2, 4, rfTriangle, 1, {{0, 171}, {1, 85}}},
      {"triangle 2->4, second inner pixel", 2, 4, rfTriangle, 2, {{0, 85}, {1, 171}}},
      {"triangle 2->4, last pixel sits on the last source", 2, 4, rfTriangle, 3, {{1, 256}}},
      {"same-size triangle keeps one pair", 5, 5, rfTriangle, 2, {{2, 256}}},
      {"same-size lanczos drops its zero lobes", 9, 9, rfLanczos3, 4, {{4, 256}}},
      {"same-size bell", 5, 5, rfBell, 2, {{1, 32}, {2, 192}, {3, 32}}},
      {"bell mirrors at the left edge", 5, 5, rfBell, 0, {{1, 32}, {0, 192}, {1, 32}}},
      {"same-size b-spline", 5, 5, rfBSpline, 2, {{1, 43}, {2, 171}, {3, 43}}},
      {"same-size mitchell", 5, 5, rfMitchell, 2, {{1, 14}, {2, 228}, {3, 14}}},
      {"nearest 4->2 counts mirrored 1 twice", 4, 2, rfNearest, 0, {{1, 85}, {0, 85}, {1, 85}}},
      {"nearest 4->2 mirrors past the right edge", 4, 2, rfNearest, 1, {{2, 85}, {3, 85}, {3, 85}}},
      {"nearest 2000->3 rounds every weight to 0", 2000, 3, rfNearest, 1, {}},
  };
  for (const Case& c : cases) {
    const ContributorLists lists = BuildContributors(c.sourceLength, c.destLength, KernelFilterFor(c.filter));
    // Destination pixels whose list came out empty still count, so the lists can be indexed by
    // destination position.
    ASSERT_EQ(lists.Count(), c.destLength) << c.what;
    EXPECT_EQ(ListOf(lists, c.index), c.expected) << c.what;
  }
}

TEST(Contributors, ScaleMapsEndsOntoEnds) {
  // The scale is (dest - 1) / (source - 1), here 3 / 1, which lands the first and last pixels on
  // each other. With a length of 1 on either side that would give 0 or a division by 0, so the
  // plain ratio dest / source is used.
  EXPECT_EQ(KernelScale(2, 4), 3.0);
  EXPECT_EQ(KernelScale(1, 3), 3.0);
  EXPECT_EQ(KernelScale(10, 1), static_cast<double>(1.0L / 10));
  EXPECT_EQ(KernelScale(4, 2), static_cast<double>(1.0L / 3));
  // Shrinking widens the lists: a 4x shrink with Lanczos spans 24 source
  // pixels, less the zero crossings every fourth pixel.
  const ContributorLists lists = BuildContributors(401, 101, KernelFilterFor(rfLanczos3));
  EXPECT_GE(lists.List(50).size(), 17u);
  // Mirrored indices of a 3-pixel source can still fall outside it (they are
  // clamped when read).
  const ContributorLists wide = BuildContributors(3, 2, KernelFilterFor(rfLanczos3));
  bool outside = false;
  for (const Contributor& c : wide.pairs) outside |= c.index < 0 || c.index > 2;
  EXPECT_TRUE(outside);
}

// Setups split an axis into pieces built on several threads; joined in
// order they must be the lists of the whole axis.
TEST(Contributors, PiecesJoinedInOrderAreTheWholeAxis) {
  // The cuts include pieces of a single list and pieces that touch both edges, where the mirroring
  // applies.
  struct Case {
    int source, dest;
    std::vector<int> cuts;  // piece boundaries inside (0, dest)
  } const cases[] = {
      {1500, 3001, {1, 1000, 1001, 2999}},  // enlarging, with one-list pieces
      {6000, 1500, {750}},                  // shrinking
      {7, 7, {3}},                          // same size
      {3, 2, {1}},                          // lists reaching past both edges
  };
  for (TResampleFilter filter : kKernelFilters) {
    const KernelFilter& kernel = KernelFilterFor(filter);
    for (const Case& c : cases) {
      ContributorLists joined;
      int from = 0;
      // Runs once more than there are cuts, because the last piece goes from the final cut to the
      // end of the axis.
      for (size_t k = 0; k <= c.cuts.size(); ++k) {
        const int to = k < c.cuts.size() ? c.cuts[k] : c.dest;
        AppendContributors(joined, BuildContributors(c.source, c.dest, kernel, from, to));
        from = to;
      }
      const ContributorLists whole = BuildContributors(c.source, c.dest, kernel);
      const std::string name = std::to_string(c.source) + " -> " + std::to_string(c.dest);
      // The start offsets are compared as well as the pairs: each appended piece counts from 0 on
      // its own and must be shifted by the pairs already joined.
      ASSERT_EQ(joined.first, whole.first) << name;
      // Checked before the loop, which indexes both vectors by the length of the whole one.
      ASSERT_EQ(joined.pairs.size(), whole.pairs.size()) << name;
      for (size_t p = 0; p < whole.pairs.size(); ++p) {
        ASSERT_EQ(joined.pairs[p].index, whole.pairs[p].index) << name << ", pair " << p;
        ASSERT_EQ(joined.pairs[p].weight, whole.pairs[p].weight) << name << ", pair " << p;
      }
    }
  }
}

TEST(KernelArithmetic, TotalsResolveTruncatingAndClamped) {
  struct Case {
    int total, weightTotal, expected;
  };
  // The quotient is truncated and then clamped to 0..255: 511 / 256 gives 1, and 7 / -2 gives -3,
  // which becomes 0. A weight sum of 0 divides by 256 instead, so 300 gives 1; a negative total
  // read as unsigned turns huge and ends at 255.
  const Case cases[] = {
      {512, 256, 2},   {511, 256, 1}, {-5, 256, 0}, {70000, 256, 255},
      {-512, -256, 2}, {7, -2, 0},    {300, 0, 1},  {-5, 0, 255},  // cancelling weights: unsigned shift, then clamp
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveChannel(c.total, c.weightTotal), c.expected) << c.total << " / " << c.weightTotal;
  }
}

TEST(KernelResampler, WorkedRows) {
  // The results follow from the contributor weights. Triangle gives 85 x 255 / 256 = 84.7, cut to
  // 84. B-spline divides by its own sum, 43 x 255 / 257 = 42.7, cut to 42. Nearest adds the
  // mirrored pixel again: (100 + 0 + 100) / 3 = 66.
  test::ExpectRows({
      {"triangle enlarges (0,255) to 4", {0, 255}, 4, rfTriangle, {0, 84, 170, 255}},
      {"linear gives the triangle's weights", {0, 255}, 4, rfLinear, {0, 84, 170, 255}},
      {"bell softens a same-size spike", {0, 0, 255, 0, 0}, 5, rfBell, {0, 31, 191, 31, 0}},
      {"b-spline softens a same-size spike", {0, 0, 255, 0, 0}, 5, rfBSpline, {0, 42, 169, 42, 0}},
      {"mitchell softens a same-size spike", {0, 0, 255, 0, 0}, 5, rfMitchell, {0, 13, 227, 13, 0}},
      {"nearest shrinks with a mirrored pixel counted twice", {0, 100, 200, 255}, 2, rfNearest, {66, 236}},
      {"same-size hermite is a copy", {9, 200, 3, 77}, 4, rfHermite, {9, 200, 3, 77}},
  });
}

TEST(KernelResampler, ShrinkingPastTheWeightScaleGivesBlack) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2000, 2, ieRGB24);
  source.Fill(0xFFFFFF);
  ASSERT_TRUE(ResampleInto(source, dest, 3, 2, rfNearest, nullptr, nullptr));
  // Each column's list is empty, so both the total and the weight sum are 0 and the pixel resolves
  // to 0, although the source is white.
  EXPECT_EQ(test::RedGrid(dest), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(KernelResampler, OnePixelWideSourceEnlargesToEqualColumns) {
  for (TResampleFilter filter : kKernelFilters) {
    TIEBitmap source, dest;
    AllocateOnHeap(source, 1, 10, ieRGB24);
    // The three channels run differently, one rising, one falling and one constant, and stay
    // within 0..255 for ten rows, so swapped channels or rows would show.
    test::PaintRGB(source, [](int, int y) { return RgbTriple{std::uint8_t(y * 25), std::uint8_t(250 - y * 20), 7}; });
    ASSERT_TRUE(ResampleInto(source, dest, 3, 10, filter, nullptr, nullptr));
    for (int y = 0; y < 10; ++y) {
      // A single source column is the only thing any list can refer to, so the columns must match
      // even for filters that soften along the height.
      EXPECT_EQ(test::PixelRGB(dest, 0, y), test::PixelRGB(dest, 1, y)) << "filter " << int(filter) << " row " << y;
      EXPECT_EQ(test::PixelRGB(dest, 2, y), test::PixelRGB(dest, 1, y)) << "filter " << int(filter) << " row " << y;
    }
  }
}

TEST(KernelResampler, SameSizeCopiesForFiltersWithoutSoftening) {
  std::mt19937 random(7);
  // Bell, b-spline and Mitchell are left out because they give neighbours weight even at the same
  // size. The five here have a zero weight at whole-pixel distances.
  for (TResampleFilter filter : {rfTriangle, rfHermite, rfLanczos3, rfNearest, rfLinear}) {
    TIEBitmap source, copy, dest;
    AllocateOnHeap(source, 13, 7, ieRGB24);
    test::FillRandom(source, random);
    // The comparison uses a copy made before the call, so it would also catch a resampler that
    // altered its source.
    copy.Assign(source);
    // A width and height of 0 stand for the source's own size.
    ASSERT_TRUE(ResampleInto(source, dest, 0, 0, filter, nullptr, nullptr));
    EXPECT_EQ(test::PixelDifference(dest, copy), "") << "filter " << int(filter);
  }
}

// A 1 x 1 source becomes a destination filled with its only pixel, in every
// variant.
TEST(KernelResampler, SinglePixelSourceFillsTheDestination) {
  for (TResampleFilter filter : kKernelFilters) {
    TIEBitmap colour, dest;
    AllocateOnHeap(colour, 1, 1, ieRGB24);
    test::PaintRGB(colour, [](int, int) { return RgbTriple{10, 20, 30}; });
    // The alpha value is neither 0 nor 255, so a channel that was merely created with its default
    // would be noticed.
    colour.Alpha().Row(0)[0] = 77;
    ASSERT_TRUE(ResampleInto(colour, dest, 3, 2, filter, nullptr, nullptr));
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(test::PixelRGB(dest, x, y), (RgbTriple{10, 20, 30})) << "filter " << int(filter);
        EXPECT_EQ(dest.Alpha().Row(y)[x], 77) << "filter " << int(filter);
      }
    }
    TIEBitmap bit, grey;
    AllocateOnHeap(bit, 1, 1, ieBW1);
    bit.Fill(1);
    ASSERT_TRUE(ResampleInto(bit, grey, 2, 2, filter, nullptr, nullptr));
    EXPECT_EQ(test::RedGrid(grey), (std::vector<std::vector<int>>{{255, 255}, {255, 255}})) << int(filter);
  }
}

// The 1-bit and alpha variants must agree with the colour variant on the
// same picture: only the reading and writing of samples differs.
TEST(KernelResampler, VariantsAgreeWithTheColourVariant) {
  // One generator serves the whole loop, so each filter gets a different picture while every run
  // repeats the same ones.
  std::mt19937 random(11);
  for (TResampleFilter filter : kKernelFilters) {
    TIEBitmap bits, colour, bitResult, colourResult;
    AllocateOnHeap(bits, 17, 9, ieBW1);
    test::FillRandom(bits, random);
    colour.Assign(bits);
    // The reference starts from the same bits, expanded to black and white pixels, so any
    // difference comes from the 1-bit path.
    colour.ConvertTo(ieRGB24);
    ASSERT_TRUE(ResampleInto(bits, bitResult, 11, 14, filter, nullptr, nullptr));
    ASSERT_TRUE(ResampleInto(colour, colourResult, 11, 14, filter, nullptr, nullptr));
    EXPECT_EQ(test::PixelDifference(bitResult, colourResult), "") << "1-bit, filter " << int(filter);

    TIEBitmap alpha, grey, greyResult;
    AllocateOnHeap(alpha, 15, 8, ieGray8);
    test::FillRandom(alpha, random);
    AllocateOnHeap(grey, 15, 8, ieRGB24);
    test::PaintRGB(grey, [&](int x, int y) {
      const std::uint8_t v = alpha.Row(y)[x];
      return RgbTriple{v, v, v};
    });
    // KernelResample8 is called directly and takes its target size from the bitmap it is given, so
    // that must be allocated beforehand.
    AllocateOnHeap(greyResult, 6, 19, ieGray8);
    KernelResample8(alpha, greyResult, filter);
    TIEBitmap colourGrey;
    ASSERT_TRUE(ResampleInto(grey, colourGrey, 6, 19, filter, nullptr, nullptr));
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 6; ++x) {
        ASSERT_EQ(greyResult.Row(y)[x], test::PixelRGB(colourGrey, x, y).r) << "alpha, filter " << int(filter);
      }
    }
  }
}

TEST(KernelResampler, ProgressCountsSourceRowsThenDestinationColumns) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 2, 2, ieRGB24);
  source.Fill(0);
  std::vector<int> reports;
  ResampleInto(
      source, dest, 3, 3, rfBSpline, [&](void*, int per) { reports.push_back(per); }, nullptr);
  // s = double(100 / 5.5): rows 1, 2 of the first pass, then columns 3..5.
  EXPECT_EQ(reports, (std::vector<int>{18, 36, 54, 72, 90}));
}

TEST(KernelResampler, OneBitSourceReportsNoProgress) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 8, 8, ieBW1);
  source.Fill(1);
  int calls = 0;
  ResampleInto(
      source, dest, 5, 5, rfLanczos3, [&](void*, int) { ++calls; }, nullptr);
  EXPECT_EQ(calls, 0);
  // The changed pixel format shows that the resampling did run, and that the missing reports are
  // not the result of an early return.
  EXPECT_EQ(dest.Kind(), ieRGB24);
}

}  // namespace
}  // namespace vorn
