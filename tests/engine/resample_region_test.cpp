// A window of a resample, made on its own, against the same window of the
// whole result: every supported filter, shrinking and enlarging, windows in
// the middle and at the edges.
#include "engine/resample_region.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/resample.h"
#include "resampler_fixtures.h"

namespace vorn::test {
namespace {

constexpr TResampleFilter kRegionFilters[] = {rfNone,     rfTriangle, rfHermite, rfBell,     rfBSpline, rfLanczos3,
                                              rfMitchell, rfNearest,  rfLinear,  rfBilinear, rfBicubic};

// Where `window` differs from the pixels of `whole` at `region`; empty
// when they agree.
std::string WindowDifference(TIEBitmap& whole, const PixelRegion& region, TIEBitmap& window) {
  std::ostringstream out;
  if (window.Width() != region.Width() || window.Height() != region.Height() || window.Kind() != ieRGB24) {
    out << "window is " << window.Width() << "x" << window.Height();
    return out.str();
  }
  for (int y = 0; y < region.Height(); ++y) {
    const std::vector<std::uint8_t> expected(whole.Row(region.top + y) + 3 * region.left,
                                             whole.Row(region.top + y) + 3 * region.right);
    const std::uint8_t* have = window.Row(y);
    for (int i = 0; i < 3 * region.Width(); ++i) {
      if (have[i] != expected[size_t(i)]) {
        out << "pixel (" << region.left + i / 3 << ", " << region.top + y << ") channel " << i % 3 << ": "
            << int(have[i]) << " instead of " << int(expected[size_t(i)]);
        return out.str();
      }
    }
  }
  return {};
}

// The windows a display would ask for at (width, height): two pan
// positions, both far corners, one pixel, and the whole.
std::vector<PixelRegion> WindowsOf(int width, int height) {
  const auto part = [](int length, int numerator) { return std::max(0, length * numerator / 8); };
  std::vector<PixelRegion> windows = {
      {part(width, 1), part(height, 1), std::max(part(width, 4), part(width, 1) + 1),
       std::max(part(height, 5), part(height, 1) + 1)},
      {part(width, 3), part(height, 2), std::max(part(width, 7), part(width, 3) + 1),
       std::max(part(height, 6), part(height, 2) + 1)},
      {0, 0, std::max(1, width / 3), std::max(1, height / 3)},
      {width - std::max(1, width / 3), height - std::max(1, height / 3), width, height},
      {width / 2, height / 2, width / 2 + 1, height / 2 + 1},
      {0, 0, width, height},
  };
  return windows;
}

struct SizeCase {
  const char* what;
  int sourceWidth, sourceHeight;
  int width, height;
};

// Shrinking and enlarging by the preview's zooms, a strong shrink whose
// kernel lists run to hundreds of taps, a thin source, one pixel, and the
// same size.
const SizeCase kSizes[] = {
    {"50 %", 37, 23, 19, 12},          {"75 %", 37, 23, 28, 17},     {"300 %", 37, 23, 111, 69},
    {"strong shrink", 401, 297, 5, 4}, {"thin source", 1, 9, 3, 27}, {"same size", 37, 23, 37, 23},
    {"25 %", 300, 200, 75, 50},        {"400 %", 120, 80, 480, 320}, {"mixed", 64, 40, 150, 17},
    {"one pixel", 1, 1, 9, 7},
};

TEST(ResampleRegion, EveryWindowEqualsTheWholeResult) {
  std::mt19937 random(26);
  for (const SizeCase& size : kSizes) {
    TIEBitmap source;
    AllocateOnHeap(source, size.sourceWidth, size.sourceHeight, ieRGB24);
    FillBlocky(source, random);
    for (TResampleFilter filter : kRegionFilters) {
      TIEBitmap whole;
      ASSERT_TRUE(ResampleInto(source, whole, size.width, size.height, filter, nullptr, nullptr));
      const RegionResampler resampler(size.sourceWidth, size.sourceHeight, size.width, size.height, filter);
      for (const PixelRegion& region : WindowsOf(size.width, size.height)) {
        TIEBitmap window;
        resampler.Render(source, region, window);
        EXPECT_EQ(WindowDifference(whole, region, window), "")
            << size.what << ", filter " << int(filter) << ", window " << region.left << "," << region.top << " to "
            << region.right << "," << region.bottom;
      }
    }
  }
}

// Windows of one source rendered by several threads at once, as the
// preview's panels do, give what one thread gives.
TEST(ResampleRegion, ThreadsShareOneSource) {
  std::mt19937 random(7);
  TIEBitmap source;
  AllocateOnHeap(source, 120, 90, ieRGB24);
  FillBlocky(source, random);
  std::vector<std::unique_ptr<RegionResampler>> resamplers;
  std::vector<std::unique_ptr<TIEBitmap>> wholes;
  for (TResampleFilter filter : {rfLanczos3, rfBicubic, rfBilinear, rfMitchell}) {
    resamplers.push_back(std::make_unique<RegionResampler>(120, 90, 270, 203, filter));
    wholes.push_back(std::make_unique<TIEBitmap>());
    ResampleInto(source, *wholes.back(), 270, 203, filter, nullptr, nullptr);
  }
  const PixelRegion region{40, 30, 200, 170};
  std::vector<TIEBitmap> windows(resamplers.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < resamplers.size(); ++i) {
    threads.emplace_back([&, i] { resamplers[i]->Render(source, region, windows[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < resamplers.size(); ++i) {
    EXPECT_EQ(WindowDifference(*wholes[i], region, windows[i]), "") << "filter " << int(resamplers[i]->Filter());
  }
}

TEST(ResampleRegion, RefusesWhatItCannotMake) {
  TIEBitmap source;
  AllocateOnHeap(source, 8, 8, ieRGB24);
  EXPECT_FALSE(RegionResampler::Supports(source, rfFastLinear));
  EXPECT_FALSE(RegionResampler::Supports(source, rfProjectBW));
  EXPECT_TRUE(RegionResampler::Supports(source, rfLanczos3));
  EXPECT_THROW(RegionResampler(8, 8, 4, 4, rfFastLinear), std::invalid_argument);
  EXPECT_THROW(RegionResampler(8, 8, 0, 4, rfLanczos3), std::invalid_argument);

  const RegionResampler resampler(8, 8, 16, 16, rfBell);
  TIEBitmap window;
  EXPECT_THROW(resampler.Render(source, {10, 10, 17, 12}, window), std::invalid_argument);
  EXPECT_THROW(resampler.Render(source, {3, 3, 3, 9}, window), std::invalid_argument);

  TIEBitmap other;
  AllocateOnHeap(other, 9, 8, ieRGB24);
  EXPECT_THROW(resampler.Render(other, {0, 0, 4, 4}, window), std::invalid_argument);

  TIEBitmap withAlpha;
  AllocateOnHeap(withAlpha, 8, 8, ieRGB24);
  withAlpha.Alpha().Fill(255);
  EXPECT_FALSE(RegionResampler::Supports(withAlpha, rfBell));
  TIEBitmap oneBit;
  AllocateOnHeap(oneBit, 8, 8, ieBW1);
  EXPECT_FALSE(RegionResampler::Supports(oneBit, rfBell));
}

}  // namespace
}  // namespace vorn::test
