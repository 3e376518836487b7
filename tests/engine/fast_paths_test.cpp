// The fast resampling paths against the plain loops, bit for bit: every
// filter, every variant, every instruction-set level this processor has,
// one to three threads, on random images of odd sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/kernel/kernel_intermediate_rows.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/pixel_gather.h"
#include "engine/taps/kernel_arithmetic.h"
#include "engine/taps/kernel_axis.h"
#include "engine/threads/engine_threads.h"
#include "resampler_fixtures.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;

struct Resize {
  int sw, sh, dw, dh;
};

// Odd sizes, both directions, extremes: a shrink far enough that weights
// round to 0, a 1-pixel side, rows narrower than one vector, an
// enlargement where the nearest filter's lists all hold one pixel, and
// destination sides long enough for the axes to be prepared on two threads.
constexpr Resize kResizes[] = {
    {37, 23, 91, 51},
    {91, 51, 37, 23},
    {33, 47, 33, 47},
    {1, 9, 5, 17},
    {61, 3, 7, 40},
    {301, 5, 3, 2},
    {5, 301, 2, 3},
    {19, 1, 57, 1},
    {117, 89, 45, 203},
    {20, 15, 40, 30},
    {2403, 7, 6, 3},
    {1500, 3, 2001, 2},
    {600, 5, 150, 3},    // a quarter: a few lists a tap longer than the rest, laid
                         // out apart
    {1700, 4, 500, 2},   // averages of 4 and 5 pixels mixed within groups of four
    {2100, 6, 2400, 5},  // lists enough to be built in pieces on several threads
    {300, 4, 440, 3},    // under 1.5: bell and B-spline in byte windows across,
                         // Mitchell's windows too wide
};

constexpr TResampleFilter kKernelFilters[] = {rfTriangle, rfHermite,  rfBell,    rfBSpline,
                                              rfLanczos3, rfMitchell, rfNearest, rfLinear};

std::string Describe(const Resize& r, TResampleFilter filter) {
  return std::to_string(r.sw) + "x" + std::to_string(r.sh) + " -> " + std::to_string(r.dw) + "x" +
         std::to_string(r.dh) + " filter " + std::to_string(int(filter));
}

std::vector<SimdLevel> Levels() {
  std::vector<SimdLevel> levels{SimdLevel::Scalar};
  if (SupportedSimdLevel() >= SimdLevel::Sse41) levels.push_back(SimdLevel::Sse41);
  if (SupportedSimdLevel() >= SimdLevel::Avx2) levels.push_back(SimdLevel::Avx2);
  return levels;
}

class FastPaths : public ::testing::TestWithParam<std::tuple<SimdLevel, int>> {
 protected:
  void SetUp() override {
    SetSimdLevelCap(std::get<0>(GetParam()));
    SetEngineThreads(std::get<1>(GetParam()));
  }
  void TearDown() override {
    SetSimdLevelCap(SimdLevel::Avx2);
    SetEngineThreads(0);
  }
  std::mt19937 random_{2024};

  void Fill(TIEBitmap& bitmap, int round) {
    if (round % 2) {
      test::FillBlocky(bitmap, random_);
    } else {
      test::FillRandom(bitmap, random_);
    }
  }

  using ColourPath = std::function<void(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress)>;

  // Runs both paths from one random 24-bit source and compares pixels and
  // the progress values reported.
  void ExpectSameColour(const Resize& r, int round, const ColourPath& fastPath, const ColourPath& plainPath,
                        const std::string& what) {
    TIEBitmap source, fast, plain;
    AllocateOnHeap(source, r.sw, r.sh, ieRGB24);
    Fill(source, round);
    AllocateOnHeap(fast, r.dw, r.dh, ieRGB24);
    AllocateOnHeap(plain, r.dw, r.dh, ieRGB24);
    std::vector<int> fastReports, plainReports;
    fastPath(source, fast, [&](void*, int per) { fastReports.push_back(per); });
    plainPath(source, plain, [&](void*, int per) { plainReports.push_back(per); });
    ASSERT_EQ(test::PixelDifference(fast, plain), "") << what;
    ASSERT_EQ(fastReports, plainReports) << what;
  }
};

TEST_P(FastPaths, KernelColourMatchesThePlainLoopsWithProgress) {
  for (TResampleFilter filter : kKernelFilters) {
    for (int round = 0; round < 2; ++round) {
      for (const Resize& r : kResizes) {
        ExpectSameColour(
            r, round,
            [&](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) { KernelResample24(s, d, filter, p, nullptr); },
            [&](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) {
              KernelResamplePlain24(s, d, filter, p, nullptr);
            },
            Describe(r, filter));
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Rows of an image held in a temporary file exist one at a time: the passes
// then run on one thread and must not keep a row past the next one. Both
// the two-pass path and the direct one (one source row per destination
// row: nearest enlarging, any filter at an unchanged height) are covered,
// and fast linear, whose passes also run row by row.
TEST(KernelPaths, RowsHeldInTemporaryFilesGiveTheSamePixels) {
  const auto onFile = [](TIEBitmap& bitmap, int width, int height) {
    bitmap.SetFileThreshold(0);
    bitmap.Allocate(width, height, ieRGB24);
    ASSERT_EQ(bitmap.Location(), ieTempFile);
  };
  std::mt19937 random(7);
  constexpr Resize kFileResizes[] = {{20, 15, 40, 30}, {33, 47, 51, 47}, {91, 51, 37, 23}};
  for (TResampleFilter filter : {rfNearest, rfTriangle, rfLanczos3, rfFastLinear}) {
    for (const Resize& r : kFileResizes) {
      TIEBitmap source, fileSource, plain, fileDest;
      AllocateOnHeap(source, r.sw, r.sh, ieRGB24);
      test::FillRandom(source, random);
      onFile(fileSource, r.sw, r.sh);
      for (int y = 0; y < r.sh; ++y) std::copy_n(source.Row(y), 3 * r.sw, fileSource.Row(y));
      AllocateOnHeap(plain, r.dw, r.dh, ieRGB24);
      onFile(fileDest, r.dw, r.dh);
      if (filter == rfFastLinear) {
        FastLinearPlain24(source, plain, nullptr, nullptr);
        FastLinear24(fileSource, fileDest, nullptr, nullptr);
      } else {
        KernelResamplePlain24(source, plain, filter, nullptr, nullptr);
        KernelResample24(fileSource, fileDest, filter, nullptr, nullptr);
      }
      ASSERT_EQ(test::PixelDifference(fileDest, plain), "") << Describe(r, filter);
    }
  }
}

TEST_P(FastPaths, KernelOneBitAndByteVariantsMatchThePlainLoops) {
  for (TResampleFilter filter : kKernelFilters) {
    for (const Resize& r : kResizes) {
      TIEBitmap bits, fastGrey, plainGrey;
      AllocateOnHeap(bits, r.sw, r.sh, ieBW1);
      test::FillRandom(bits, random_);
      AllocateOnHeap(fastGrey, r.dw, r.dh, ieRGB24);
      AllocateOnHeap(plainGrey, r.dw, r.dh, ieRGB24);
      KernelResampleBW1(bits, fastGrey, filter);
      KernelResamplePlainBW1(bits, plainGrey, filter);
      ASSERT_EQ(test::PixelDifference(fastGrey, plainGrey), "") << "1-bit " << Describe(r, filter);

      TIEBitmap bytes, fastBytes, plainBytes;
      AllocateOnHeap(bytes, r.sw, r.sh, ieGray8);
      Fill(bytes, r.sw);
      AllocateOnHeap(fastBytes, r.dw, r.dh, ieGray8);
      AllocateOnHeap(plainBytes, r.dw, r.dh, ieGray8);
      KernelResample8(bytes, fastBytes, filter);
      KernelResamplePlain8(bytes, plainBytes, filter);
      ASSERT_EQ(test::PixelDifference(fastBytes, plainBytes), "") << "8-bit " << Describe(r, filter);
    }
  }
}

// Alpha goes through ResampleBuffer: the colour pass on the greyed source,
// then the alpha channel by the 8-bit variant.
TEST_P(FastPaths, AlphaThroughResampleBufferMatchesThePlainLoops) {
  for (TResampleFilter filter : kKernelFilters) {
    const Resize r{45, 29, 71, 13};
    TIEBitmap source, fast, plainColour, plainAlpha;
    AllocateOnHeap(source, r.sw, r.sh, ieRGB24);
    test::FillRandom(source, random_);
    test::FillBlocky(source.Alpha(), random_);
    AllocateOnHeap(fast, r.dw, r.dh, ieRGB24);
    ResampleBuffer(source, fast, filter, nullptr, nullptr);  // greys the transparent source pixels
    AllocateOnHeap(plainColour, r.dw, r.dh, ieRGB24);
    AllocateOnHeap(plainAlpha, r.dw, r.dh, ieGray8);
    KernelResamplePlain24(source, plainColour, filter, nullptr, nullptr);
    KernelResamplePlain8(source.Alpha(), plainAlpha, filter);
    ASSERT_EQ(test::PixelDifference(fast, plainColour), "") << Describe(r, filter);
    ASSERT_EQ(test::PixelDifference(fast.Alpha(), plainAlpha), "") << "alpha " << Describe(r, filter);
  }
}

// Fast linear switches between interpolating and averaging per axis, and
// assigns at the same size; the resizes keep one side or both. Whole
// ratios give rows at fractions of 0 and powers of two, which take
// shortcuts down.
constexpr Resize kLinearResizes[] = {
    {37, 23, 37, 51}, {37, 23, 91, 23},   {91, 51, 37, 23}, {33, 47, 33, 47}, {301, 5, 3, 2},  {5, 301, 2, 3},
    {1, 9, 5, 17},    {117, 89, 45, 203}, {20, 20, 1, 2},   {20, 15, 40, 30}, {12, 9, 48, 36},
};

TEST_P(FastPaths, FastLinearMatchesThePlainLoopsWithProgress) {
  for (int round = 0; round < 2; ++round) {
    for (const Resize& r : kLinearResizes) {
      ExpectSameColour(
          r, round, [](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) { FastLinear24(s, d, p, nullptr); },
          [](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) { FastLinearPlain24(s, d, p, nullptr); },
          Describe(r, rfFastLinear));
      if (HasFatalFailure()) return;

      TIEBitmap bytes, fastBytes, plainBytes;
      AllocateOnHeap(bytes, r.sw, r.sh, ieGray8);
      Fill(bytes, round);
      AllocateOnHeap(fastBytes, r.dw, r.dh, ieGray8);
      AllocateOnHeap(plainBytes, r.dw, r.dh, ieGray8);
      FastLinear8(bytes, fastBytes);
      FastLinearPlain8(bytes, plainBytes);
      ASSERT_EQ(test::PixelDifference(fastBytes, plainBytes), "") << "8-bit " << Describe(r, rfFastLinear);
    }
  }
}

// The area path's resizes: those of fast linear, whose ratios need the
// extended-precision walk, then ratios made of halves, quarters and eighths
// in every mode, which take the 16-bit integer rows or, where sums could
// pass 16 bits (shrinking 64 times both ways), the exact float rows; an odd
// destination width leaves a column after the pairs.
constexpr Resize kAreaResizes[] = {
    {37, 23, 37, 51},
    {37, 23, 91, 23},
    {91, 51, 37, 23},
    {33, 47, 33, 47},
    {301, 5, 3, 2},
    {5, 301, 2, 3},
    {1, 9, 5, 17},
    {117, 89, 45, 203},
    {20, 20, 1, 2},
    {40, 24, 10, 6},
    {30, 20, 60, 40},
    {12, 9, 48, 36},
    {75, 50, 24, 16},
    {25, 15, 40, 24},
    {40, 10, 10, 20},
    {10, 40, 20, 10},
    {5, 5, 64, 64},
    {3, 2, 48, 32},
    {1, 1, 8, 4},
    {2, 2, 1, 1},
    {36, 20, 9, 5},
    {256, 128, 4, 2},
    // Across by 128: weights of 128, past the byte multiply-adds.
    {10, 4, 1280, 8},
    // Plans long enough that their two axes are set up side by side.
    {1100, 12, 2200, 24},
    {2400, 16, 600, 4},
};

TEST_P(FastPaths, AreaMatchesThePlainWalkWithProgress) {
  for (int round = 0; round < 2; ++round) {
    for (bool bicubic : {false, true}) {
      for (const Resize& r : kAreaResizes) {
        ExpectSameColour(
            r, round,
            [&](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) { AreaResample24(s, d, bicubic, p, nullptr); },
            [&](TIEBitmap& s, TIEBitmap& d, const TIEProgressEvent& p) {
              AreaResamplePlain24(s, d, bicubic, p, nullptr);
            },
            Describe(r, bicubic ? rfBicubic : rfBilinear));
        if (HasFatalFailure()) return;
      }
    }
  }
}

std::string LevelAndThreads(const ::testing::TestParamInfo<std::tuple<SimdLevel, int>>& info) {
  static const char* const names[] = {"Scalar", "Sse41", "Avx2"};
  return std::string(names[int(std::get<0>(info.param))]) + "_" + std::to_string(std::get<1>(info.param)) + "threads";
}

INSTANTIATE_TEST_SUITE_P(LevelsAndThreads, FastPaths,
                         ::testing::Combine(::testing::ValuesIn(Levels()), ::testing::Values(1, 2, 3)),
                         LevelAndThreads);

// The float stand-in for the integer division must agree with it wherever
// it is used, in particular right at and beside every multiple of the
// weight total.
TEST(FloatQuotient, MatchesIntegerDivisionForEveryUsableWeightTotal) {
  for (int d = 1; d <= kMaxFloatDivisor; ++d) {
    const float reciprocal = ExactReciprocal(d, d);
    ASSERT_NE(reciprocal, 0.0f);
    for (int k = -2; k <= 257; ++k) {
      for (int n : {k * d - 1, k * d, k * d + 1, k * d + d / 2}) {
        const int expected = ResolveChannel(n, d);
        const int got = std::clamp(FloatQuotient(n, reciprocal), 0, 255);
        ASSERT_EQ(got, expected) << n << " / " << d;
      }
    }
  }
  EXPECT_EQ(ExactReciprocal(0, 10), 0.0f);
  EXPECT_EQ(ExactReciprocal(-3, 10), 0.0f);
  EXPECT_EQ(ExactReciprocal(kMaxFloatDivisor + 1, kMaxFloatDivisor + 1), 0.0f);
  EXPECT_EQ(ExactReciprocal(256, kMaxFloatWeightMass + 1), 0.0f);
}

// Byte multiply-adds hold a list's totals in 16-bit lanes, taps t % 8 in
// {0, 1}, {2, 3}, {4, 5} and {6, 7} sharing one. Lists right at the lanes'
// limits must fit and give the wide loops' bytes on pixels that drive each
// lane to its extremes; one step past any limit must not fit.
TEST(KernelRows, ByteLanesAtTheirLimitsGiveTheWideTotals) {
  using Weights = std::vector<std::int16_t>;
  // Lane 0 (taps 0, 1, 8, 9): +128 and -64; lane 1 (2, 3, 10, 11): +64 and
  // -128; lanes 2 and 3: +128, one of them from a weight of 127.
  const Weights atLimits{64, 64, -64, -64, 127, 1, 100, 28, -64, 0, 64, 0};
  struct Case {
    Weights weights;
    bool fits;
  } const cases[] = {
      {atLimits, true},
      {{64, 64, -64, -64, 127, 1, 100, 29, -64, 0, 64, 0}, false},   // lane 3 at +129
      {{64, 64, -64, -65, 127, 1, 100, 28, -64, 0, 64, 0}, false},   // lane 1 at -129
      {{64, 64, -64, -64, 127, 1, 100, 28, -64, -64, 64, 0}, true},  // lane 0 at -128
      {{64, 65, -64, -64, 127, 1, 100, 28, -64, 0, 64, 0}, false},   // lane 0 at +129
      {{100, 0, 0, 0, 0, 0, 0, 0, 0, 29, 0, 0}, false},              // the same, eight taps apart
      {{0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0}, false},               // not a signed byte
      {{-128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(FitsByteLanes(c.weights), c.fits) << ::testing::PrintToString(c.weights);

  // Lists over separate runs of the row (the first two too close to its
  // start for the byte loads), each channel of each run set to drive its
  // lanes as high, as low, or anywhere.
  constexpr int kLists = 9, kStep = 13;
  const int taps = static_cast<int>(atLimits.size()), sourceWidth = kLists * kStep + taps;
  ContributorLists lists;
  for (int i = 0; i < kLists; ++i) {
    lists.first.push_back(static_cast<int>(lists.pairs.size()));
    const int start = i == 1 ? 1 : i * kStep;
    for (int t = 0; t < taps; ++t) lists.pairs.push_back({start + t, atLimits[static_cast<size_t>(t)]});
  }
  lists.first.push_back(static_cast<int>(lists.pairs.size()));
  const KernelAxis axis = PrepareKernelAxis(lists, sourceWidth);
  ASSERT_FALSE(axis.byteLanes.empty());

  std::mt19937 random(5);
  std::vector<std::uint8_t> row(3 * static_cast<size_t>(sourceWidth) + static_cast<size_t>(axis.RowSlack()));
  for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
  for (int i = 0; i < kLists; ++i) {
    for (int t = 0; t < taps; ++t) {
      const int w = atLimits[static_cast<size_t>(t)];
      std::uint8_t* pixel = row.data() + 3 * (axis.run[static_cast<size_t>(i)] + t);
      pixel[(i + 0) % 3] = w > 0 ? 255 : 0;  // the highest total
      pixel[(i + 1) % 3] = w > 0 ? 0 : 255;  // the lowest
    }
  }
  std::vector<std::uint8_t> expected(3 * kLists);
  ScalarKernelRows().horizontal3(row.data(), expected.data(), axis);
  for (const SimdLevel level : Levels()) {
    std::vector<std::uint8_t> out(3 * kLists);
    KernelRowsFor(level).horizontal3(row.data(), out.data(), axis);
    EXPECT_EQ(out, expected) << "level " << int(level);
  }

  // Down: the first n weights as one list of rows, with bytes that drive
  // the sums high, low or anywhere; every count of rows left over after
  // the sums' groups of four pairs.
  constexpr int kBytes = 70;  // two 32-byte steps and a tail
  std::vector<std::vector<std::uint8_t>> rowsDown(atLimits.size(), std::vector<std::uint8_t>(kBytes));
  for (size_t t = 0; t < atLimits.size(); ++t) {
    for (int x = 0; x < kBytes; ++x) {
      const bool positive = atLimits[t] > 0;
      rowsDown[t][static_cast<size_t>(x)] = x % 3 == 0   ? (positive ? 255 : 0)
                                            : x % 3 == 1 ? (positive ? 0 : 255)
                                                         : static_cast<std::uint8_t>(random());
    }
  }
  std::vector<const std::uint8_t*> rowPointers;
  for (const auto& r : rowsDown) rowPointers.push_back(r.data());
  for (const int n : {3, 5, 6, 7, 9, 11, 12}) {
    int total = 0, mass = 0;
    for (int t = 0; t < n; ++t) {
      total += atLimits[static_cast<size_t>(t)];
      mass += std::abs(atLimits[static_cast<size_t>(t)]);
    }
    const float reciprocal = ExactReciprocal(total, mass);
    ASSERT_NE(reciprocal, 0.0f) << n << " rows";
    std::vector<std::uint8_t> wanted(kBytes);
    ScalarKernelRows().vertical(rowPointers.data(), atLimits.data(), n, total, reciprocal, wanted.data(), kBytes,
                                RowWrite::kCached);
    for (const SimdLevel level : Levels()) {
      std::vector<std::uint8_t> out(kBytes);
      KernelRowsFor(level).vertical(rowPointers.data(), atLimits.data(), n, total, reciprocal, out.data(), kBytes,
                                    RowWrite::kCached);
      EXPECT_EQ(out, wanted) << n << " rows, level " << int(level);
    }
  }
}

// Rows of single samples are read only up to the last sample a list
// reads, although padding continues runs past it: each row here ends
// exactly there (a sanitizer build sees any read beyond), and every level
// must give the plain loop's samples.
TEST(KernelRows, OneChannelRowsAreReadOnlyUpToTheirLastSample) {
  struct Case {
    int source, dest;
    TResampleFilter filter;
  } const cases[] = {{37, 11, rfLanczos3}, {91, 23, rfMitchell},  {40, 9, rfBSpline},
                     {13, 50, rfLanczos3}, {301, 37, rfTriangle}, {6, 5, rfBell}};
  std::mt19937 random(9);
  for (const Case& c : cases) {
    const KernelAxis axis = PrepareKernelAxis(BuildContributors(c.source, c.dest, KernelFilterFor(c.filter)), c.source);
    std::vector<std::uint8_t> samples(static_cast<size_t>(axis.sampleEnd));
    for (std::uint8_t& s : samples) s = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> expected(static_cast<size_t>(c.dest));
    ScalarKernelRows().horizontal1(samples.data(), expected.data(), axis);
    for (const SimdLevel level : Levels()) {
      std::vector<std::uint8_t> out(static_cast<size_t>(c.dest));
      KernelRowsFor(level).horizontal1(samples.data(), out.data(), axis);
      EXPECT_EQ(out, expected) << c.source << " -> " << c.dest << ", level " << int(level);
    }
  }
}

// A destination row streamed past the caches holds the bytes a cached
// row gets, at any alignment and length: rows whose start is 4-aligned go
// out whole in streamed vectors and 4-byte pieces, others start with a
// cached vector; neither writes outside the row.
TEST(KernelRows, StreamedRowsHoldTheCachedBytesAtEveryAlignment) {
  struct Weights {
    std::vector<std::int16_t> weights;
    int total;
  } const lists[] = {
      {{100, 156}, 256},      // two rows, even weights
      {{77, 179}, 256},       // two rows, odd weights, blended from the second
      {{255, 1}, 256},        // two rows, odd weights, blended from the first
      {{256, 0}, 256},        // two rows in 16 bits
      {{60, 100, 96}, 256},   // 16-bit sums, shifted
      {{50, -20, 270}, 300},  // 32-bit totals, the reciprocal
  };
  constexpr int kLongest = 140, kSlack = 40;
  constexpr std::uint8_t kUntouched = 0xA5;
  std::mt19937 random(11);
  std::vector<std::vector<std::uint8_t>> rows(3, std::vector<std::uint8_t>(kLongest));
  for (auto& row : rows) {
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
  }
  const std::uint8_t* const rowPointers[] = {rows[0].data(), rows[1].data(), rows[2].data()};
  alignas(64) std::uint8_t buffer[kLongest + 2 * kSlack];
  for (const SimdLevel level : Levels()) {
    for (const Weights& list : lists) {
      const int taps = static_cast<int>(list.weights.size());
      int mass = 0;
      for (const std::int16_t w : list.weights) mass += std::abs(w);
      const float reciprocal = ExactReciprocal(list.total, mass);
      for (const int bytes : {63, 64, 67, 70, 96, 101, 133, kLongest}) {
        std::vector<std::uint8_t> cached(static_cast<size_t>(bytes));
        KernelRowsFor(level).vertical(rowPointers, list.weights.data(), taps, list.total, reciprocal, cached.data(),
                                      bytes, RowWrite::kCached);
        for (int offset = 0; offset < kSlack; ++offset) {
          std::fill(std::begin(buffer), std::end(buffer), kUntouched);
          std::uint8_t* const out = buffer + offset;
          KernelRowsFor(level).vertical(rowPointers, list.weights.data(), taps, list.total, reciprocal, out, bytes,
                                        RowWrite::kStreamed);
          FenceStreamedRows();
          const std::string where = "level " + std::to_string(int(level)) + ", " + std::to_string(taps) + " rows, " +
                                    std::to_string(bytes) + " bytes at " + std::to_string(offset);
          ASSERT_TRUE(std::equal(cached.begin(), cached.end(), out)) << where;
          ASSERT_TRUE(std::all_of(buffer, out, [](std::uint8_t b) { return b == kUntouched; })) << where;
          ASSERT_TRUE(std::all_of(out + bytes, std::end(buffer), [](std::uint8_t b) { return b == kUntouched; }))
              << where;
        }
      }
    }
  }
}

// The copy shortcut is taken only where every list holds one pixel.
TEST(KernelAxis, OnlyListsOfOnePixelEachCopy) {
  struct Case {
    int source, dest;
    TResampleFilter filter;
    bool copies;
  } const cases[] = {
      {20, 40, rfNearest, true},   {33, 33, rfNearest, true},  {40, 20, rfNearest, false},
      {20, 40, rfTriangle, false}, {33, 33, rfTriangle, true}, {33, 33, rfLanczos3, true},
  };
  for (const Case& c : cases) {
    const KernelAxis axis = PrepareKernelAxis(BuildContributors(c.source, c.dest, KernelFilterFor(c.filter)), c.source);
    EXPECT_EQ(axis.singleTaps, c.copies) << c.source << " -> " << c.dest << " filter " << int(c.filter);
  }
}

TEST(KernelAxis, PaddingAddsOnlyZeroWeights) {
  const ContributorLists lists = BuildContributors(10, 4, KernelFilterFor(rfLanczos3));
  const KernelAxis axis = PrepareKernelAxis(lists, 10);
  EXPECT_EQ(axis.taps % 4, 0);
  for (int i = 0; i < axis.count; ++i) {
    int total = 0;
    for (int t = 0; t < axis.taps; ++t) {
      const size_t cell = static_cast<size_t>(i * axis.taps + t);
      if (t >= axis.length[size_t(i)]) {
        EXPECT_EQ(axis.weight[cell], 0);
      } else {
        EXPECT_GE(axis.index[cell], 0);
        EXPECT_LT(axis.index[cell], 10);
      }
      if (axis.run[size_t(i)] >= 0) {
        EXPECT_EQ(axis.index[cell], axis.run[size_t(i)] + t);
      }
      total += axis.weight[cell];
    }
    EXPECT_EQ(total, axis.weightTotal[size_t(i)]);
  }
}

// Weights that round to 0 are dropped from a list; where its indices still
// rise it is laid out as a run, the gaps holding zero weights, and must
// weigh every source pixel exactly as the list does.
TEST(KernelAxis, RisingListsWithGapsBecomeRunsOfTheSameWeights) {
  struct Case {
    int source, dest;
    TResampleFilter filter;
  } const cases[] = {{6000, 1500, rfMitchell}, {6000, 1500, rfLanczos3}, {91, 37, rfLanczos3}, {37, 91, rfBSpline}};
  bool sawGap = false;
  for (const Case& c : cases) {
    const ContributorLists lists = BuildContributors(c.source, c.dest, KernelFilterFor(c.filter));
    const KernelAxis axis = PrepareKernelAxis(lists, c.source);
    for (int i = 0; i < axis.count; ++i) {
      const auto list = lists.List(i);
      std::vector<int> expected(static_cast<size_t>(c.source)), laidOut(static_cast<size_t>(c.source));
      bool rising = true;
      for (size_t t = 0; t < list.size(); ++t) {
        expected[static_cast<size_t>(list[t].index)] += list[t].weight;
        rising = rising && (t == 0 || list[t].index > list[t - 1].index);
      }
      for (int t = 0; t < axis.taps; ++t) {
        const size_t cell = static_cast<size_t>(i) * static_cast<size_t>(axis.taps) + static_cast<size_t>(t);
        if (axis.weight[cell] != 0) laidOut[static_cast<size_t>(axis.index[cell])] += axis.weight[cell];
      }
      ASSERT_EQ(laidOut, expected) << c.source << " -> " << c.dest << " list " << i;
      if (rising && !list.empty()) {
        EXPECT_EQ(axis.run[size_t(i)], list.front().index) << c.source << " -> " << c.dest << " list " << i;
        sawGap = sawGap || axis.length[size_t(i)] > static_cast<int>(list.size());
      }
    }
  }
  EXPECT_TRUE(sawGap) << "no case dropped a zero weight inside a list";
}

// Each destination row pins the rows of its list; a row is formed only
// when not held, and the slot given up is never one the list still reads,
// also where mirrored lists at the edges run backwards.
TEST(IntermediateRows, FormsEachHeldRowOnceAndNeverDropsARowInUse) {
  const std::vector<std::vector<int>> lists = {{2, 1, 0, 0, 1}, {0, 1, 2, 3}, {2, 3, 4}, {3, 4, 5, 6},
                                               {6, 5, 4, 4, 5}, {0, 1},       {5, 6}};
  IntermediateRows held(5, 4);  // one more slot than the longest list's rows
  std::vector<int> formed;
  const auto form = [&](int row, std::uint8_t* bytes) {
    formed.push_back(row);
    std::fill_n(bytes, 4, static_cast<std::uint8_t>(row));
  };
  for (const std::vector<int>& list : lists) {
    held.NextList();
    std::vector<const std::uint8_t*> rows;
    for (int row : list) rows.push_back(held.Get(row, form));
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(rows[i][0], list[i]) << "a row of the list was given up while still in use";
      ASSERT_EQ(rows[i][3], list[i]);
    }
  }
  // Rows 0-2 for the first list, 3 and 4 as the lists move down, 5 and 6
  // (dropping 0 and 1), 0 and 1 again when the list jumps back up.
  EXPECT_EQ(formed, (std::vector<int>{2, 1, 0, 3, 4, 5, 6, 0, 1}));
}

// Nearest enlarging and same-size rows move four or eight pixels per
// shuffle where they lie close together; everything else pixel by pixel. Indices that
// jump about, repeat, run backwards or reach the row's last pixel must all
// come out as plain copies would make them, at every level.
TEST(PixelGather, CopiesEveryPixelFromItsIndex) {
  std::mt19937 random(11);
  for (const int sourceWidth : {1, 5, 6, 17, 301}) {
    for (const int count : {1, 4, 5, 6, 7, 9, 10, 18, 64, 333}) {
      KernelAxis axis;
      axis.count = count;
      axis.taps = 4;
      axis.singleTaps = true;
      axis.index.assign(static_cast<size_t>(count) * 4, 0);
      // Mostly each source pixel twice (enlarging), so that groups of eight
      // share one window; steps of two and jumps break them up.
      std::uniform_int_distribution<int> step(0, 5), anywhere(0, sourceWidth - 1);
      int at = 0;
      for (int i = 0; i < count; ++i) {
        const int move = step(random);
        at = i % 23 == 11 ? anywhere(random) : std::min(sourceWidth - 1, at + (move == 5 ? 2 : move % 2));
        axis.index[static_cast<size_t>(i) * 4] = at;
      }
      std::vector<std::uint8_t> row(3 * static_cast<size_t>(sourceWidth));
      for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint8_t> expected(3 * static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        std::copy_n(row.begin() + 3 * axis.index[static_cast<size_t>(i) * 4], 3, expected.begin() + 3 * i);
      }
      const PixelGather gather(axis, sourceWidth);
      for (const SimdLevel level : Levels()) {
        SetSimdLevelCap(level);
        // Guard bytes after the row: no store may reach them.
        constexpr std::uint8_t kGuard = 0xA5;
        std::vector<std::uint8_t> out(3 * static_cast<size_t>(count) + 32, kGuard);
        gather.Run(row.data(), out.data());
        const std::vector<std::uint8_t> pixels(out.begin(), out.begin() + 3 * count);
        EXPECT_EQ(pixels, expected) << sourceWidth << " wide, " << count << " pixels, level " << int(level);
        EXPECT_TRUE(std::all_of(out.begin() + 3 * count, out.end(), [](std::uint8_t b) { return b == kGuard; }))
            << "stored past the row: " << sourceWidth << " wide, " << count << " pixels, level " << int(level);
      }
      SetSimdLevelCap(SimdLevel::Avx2);
    }
  }
}

// Rows are read in place up to where the vector loops would pass their
// end; the rest reads a copy of the row's last pixels. Together the two
// halves must be the axis itself, and neither may read outside its buffer.
TEST(KernelAxis, RowEndSplitReadsInsideTheRowAndItsTailCopy) {
  struct Case {
    int source, dest;
    TResampleFilter filter;
  } const cases[] = {
      {91, 37, rfLanczos3}, {37, 91, rfLanczos3}, {40, 80, rfTriangle}, {6000, 1500, rfNearest},
      {5, 2, rfBSpline},    {3, 17, rfMitchell},  {2, 9, rfHermite},
  };
  for (const Case& c : cases) {
    const KernelAxis axis = PrepareKernelAxis(BuildContributors(c.source, c.dest, KernelFilterFor(c.filter)), c.source);
    const RowEndSplit split = SplitAtRowEnd(axis, c.source);
    const std::string what = std::to_string(c.source) + " -> " + std::to_string(c.dest);
    ASSERT_EQ(split.head.count + split.tail.count, axis.count) << what;
    if (c.source >= 40) {
      EXPECT_GT(split.head.count, axis.count / 2) << what << ": most of the row is read in place";
    }
    for (int i = 0; i < split.head.count; ++i) EXPECT_LE(split.head.ReadEnd(i), 3 * c.source) << what << " at " << i;
    const int copied = 3 * (c.source - split.tailFirst) + axis.RowSlack();
    for (int i = 0; i < split.tail.count; ++i) EXPECT_LE(split.tail.ReadEnd(i), copied) << what << " at " << i;
    for (size_t cell = 0; cell < axis.index.size(); ++cell) {
      const size_t headCells = split.head.index.size();
      const bool inHead = cell < headCells;
      const int index = inHead ? split.head.index[cell] : split.tail.index[cell - headCells] + split.tailFirst;
      const int weight = inHead ? split.head.weight[cell] : split.tail.weight[cell - headCells];
      ASSERT_EQ(index, axis.index[cell]) << what << " cell " << cell;
      ASSERT_EQ(weight, axis.weight[cell]) << what << " cell " << cell;
      if (!inHead) {
        ASSERT_GE(index - split.tailFirst, 0) << what << " cell " << cell;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
