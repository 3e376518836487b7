// Properties every resampling path keeps, whatever its arithmetic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/bitmap/engine_settings.h"
#include "resampler_fixtures.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;

struct Size {
  int width, height;
};
// Measured against the 9 x 7 source used below, these shrink both sides, grow both, keep both,
// shrink one while growing the other, and collapse to a single pixel.
constexpr Size kSizes[] = {{4, 3}, {23, 11}, {9, 7}, {5, 20}, {1, 1}, {40, 2}};

// Tells apart the two filters that sum areas in floating point and therefore get a tolerance; the
// rest must be exact.
bool IsArea(TResampleFilter filter) { return filter == rfBilinear || filter == rfBicubic; }

TEST(ResampleProperties, ConstantColourStaysConstant) {
  const RgbTriple colour{30, 144, 201};
  for (int f = 0; f < kResampleFilterCount; ++f) {
    const auto filter = static_cast<TResampleFilter>(f);
    if (filter == rfProjectBW || filter == rfProjectWB) continue;  // thresholds, not filters
    for (const Size& size : kSizes) {
      TIEBitmap source, dest;
      AllocateOnHeap(source, 9, 7, ieRGB24);
      // The packed value and the triple above are the same colour; changing one means changing the
      // other.
      source.Fill(0x1E90C9);  // blue 30, green 144, red 201
      ASSERT_TRUE(ResampleInto(source, dest, size.width, size.height, filter, nullptr, nullptr));
      for (int y = 0; y < dest.Height(); ++y) {
        for (int x = 0; x < dest.Width(); ++x) {
          const RgbTriple p = test::PixelRGB(dest, x, y);
          if (IsArea(filter)) {
            // The area sum may land a rounding error below the level and is
            // truncated; bicubic also truncates its horizontal cubics first.
            const int loss = filter == rfBicubic ? 2 : 1;
            EXPECT_LE(colour.r - p.r, loss) << "filter " << f << " to " << size.width << "x" << size.height;
            // The error may go one way only. Truncation can lose a level, but a result brighter
            // than the source means the weights add up to too much.
            EXPECT_GE(colour.r - p.r, 0) << "filter " << f << " to " << size.width << "x" << size.height;
          } else {
            ASSERT_EQ(p, colour) << "filter " << f << " to " << size.width << "x" << size.height;
          }
        }
      }
    }
  }
}

TEST(ResampleProperties, AreaIsExactForWholeRatios) {
  for (TResampleFilter filter : {rfBilinear, rfBicubic}) {
    // The ratios here are 1/2, 1/4, 2 and 4. Such powers of two are exact in binary floating
    // point, so the area sums have no rounding error and the tolerance of the test above is not
    // needed.
    for (const Size& size : {Size{4, 4}, Size{2, 8}, Size{16, 32}}) {
      TIEBitmap source, dest;
      AllocateOnHeap(source, 8, 8, ieRGB24);
      source.Fill(0x1E90C9);  // blue 30, green 144, red 201
      ASSERT_TRUE(ResampleInto(source, dest, size.width, size.height, filter, nullptr, nullptr));
      for (int y = 0; y < dest.Height(); ++y) {
        for (int x = 0; x < dest.Width(); ++x) ASSERT_EQ(test::PixelRGB(dest, x, y), (RgbTriple{30, 144, 201}));
      }
    }
  }
}

TEST(ResampleProperties, WhiteOneBitAndOpaqueAlphaStayWhite) {
  // Starts at 1 and stops at bicubic, so it covers a narrower range of filters than the
  // constant-colour test.
  for (int f = 1; f <= rfBicubic; ++f) {
    const auto filter = static_cast<TResampleFilter>(f);
    for (const Size& size : kSizes) {
      TIEBitmap bits, grey;
      AllocateOnHeap(bits, 9, 7, ieBW1);
      bits.Fill(1);
      ASSERT_TRUE(ResampleInto(bits, grey, size.width, size.height, filter, nullptr, nullptr));
      for (int y = 0; y < grey.Height(); ++y) {
        for (int x = 0; x < grey.Width(); ++x) {
          // The interpolating filters hand back a same-size 1-bit image as it is.
          const bool white = grey.Kind() == ieBW1 ? test::Bit(grey, x, y) : test::PixelRGB(grey, x, y).r == 255;
          ASSERT_TRUE(white) << "filter " << f << " to " << size.width << "x" << size.height;
        }
      }
      TIEBitmap colour, dest;
      AllocateOnHeap(colour, 9, 7, ieRGB24);
      // The colour is black while the alpha is full, so colour samples leaking into the alpha pass
      // would darken it and fail the test.
      colour.Fill(0);
      colour.Alpha().Fill(255);
      ASSERT_TRUE(ResampleInto(colour, dest, size.width, size.height, filter, nullptr, nullptr));
      for (int y = 0; y < dest.Height(); ++y) {
        for (int x = 0; x < dest.Width(); ++x) ASSERT_EQ(dest.Alpha().Row(y)[x], 255) << "filter " << f;
      }
    }
  }
}

// Images too large for memory live in a temporary file, where only the last
// row fetched is valid; every path must give the same pixels there.
class TemporaryFileImages : public ::testing::Test {
 protected:
  // Points the engine at a folder named after this process, so that parallel runs keep their
  // temporary files apart.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vorn-resampler-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    SetEngineTempFolder(folder_.string());
  }
  // The engine must forget the folder before it is deleted, as the setting lasts beyond this test.
  void TearDown() override {
    SetEngineTempFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(TemporaryFileImages, EveryFilterMatchesTheHeapResult) {
  std::mt19937 random(5);
  for (int f = 1; f < kResampleFilterCount; ++f) {
    const auto filter = static_cast<TResampleFilter>(f);
    for (TIEPixelKind kind : {ieRGB24, ieBW1}) {
      TIEBitmap heapSource, fileSource, heapResult, fileResult;
      AllocateOnHeap(heapSource, 21, 13, kind);
      test::FillRandom(heapSource, random);
      // A channel left at its default 255 would look the same in whichever order its rows were
      // read; random values make a stale or misplaced row visible.
      if (kind == ieRGB24) test::FillRandom(heapSource.Alpha(), random);
      // Set before Assign, which allocates the target under its own threshold. The assertion after
      // it confirms that the copy really is in a file.
      fileSource.SetFileThreshold(0);
      fileSource.Assign(heapSource);
      ASSERT_EQ(fileSource.Location(), ieTempFile);
      // The result goes to a file as well, so the paths are tested for writing through short-lived
      // row pointers and not just for reading.
      fileResult.SetFileThreshold(0);
      // From 21 x 13 to 8 x 30 the width shrinks and the height grows, so a single run takes each
      // path through both directions.
      ASSERT_TRUE(ResampleInto(heapSource, heapResult, 8, 30, filter, nullptr, nullptr));
      ASSERT_TRUE(ResampleInto(fileSource, fileResult, 8, 30, filter, nullptr, nullptr));
      // The heap result is the reference, so this shows that storage makes no difference, not that
      // the pixel values are right; the worked examples elsewhere do that.
      EXPECT_EQ(test::PixelDifference(fileResult, heapResult), "") << "filter " << f << " kind " << int(kind);
      if (kind == ieRGB24) {
        EXPECT_EQ(test::PixelDifference(fileResult.Alpha(), heapResult.Alpha()), "") << "alpha, filter " << f;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
