/*
 * Checks the Gaussian blur against a slow, literal version of the same separable convolution. The
 * kernel tests pin down the fixed-point weights, whose sum stands for 1.0 at about 65536.
 * PlainBlur then uses those weights to predict the bytes that Blur must produce in place. The
 * remaining tests cover images that must come out unchanged and the progress values reported over
 * both passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "operation_test_util.h"
#include "operations/neighbourhood_filters.h"

namespace vorn::test {
namespace {

// Both passes computed literally, the vertical one column by column: the
// oracle for the row-window version.
TPixelRows PlainBlur(TIEBitmap& image, double radius, int channels) {
  const GaussianKernel kernel = BuildGaussianKernel(radius);
  TPixelRows px = PixelRows(image);
  const int width = image.Width(), height = image.Height(), w = kernel.halfWidth;
  auto convolve = [&](int length, auto read, auto write) {
    // Results wait in a buffer until the whole line is done, since read and write address the same
    // pixels and an early write would feed blurred values into later sums.
    std::vector<int> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
      // Starts at half of 65536, so the shift by 16 rounds to nearest instead of truncating.
      unsigned acc = 32768;
      // Clamping repeats the border pixel beyond both ends. The full weight sum therefore applies
      // even on a line of one pixel.
      for (int t = -w; t <= w; ++t) acc += unsigned(kernel.Weight(t)) * read(std::clamp(i + t, 0, length - 1));
      out[size_t(i)] = int(acc >> 16);
    }
    for (int i = 0; i < length; ++i) write(i, out[size_t(i)]);
  };
  // Horizontal first: each pass rounds to bytes, so swapping the passes could change the result.
  for (int y = 0; y < height; ++y) {
    for (int c = 0; c < channels; ++c) {
      auto& row = px[size_t(y)];
      convolve(
          width, [&](int x) { return row[size_t(x * channels + c)]; },
          [&](int x, int v) { row[size_t(x * channels + c)] = std::uint8_t(v); });
    }
  }
  // Walks byte columns, so the channels need no loop of their own; vertical neighbours always
  // belong to the same channel.
  for (int x = 0; x < width * channels; ++x) {
    convolve(
        height, [&](int y) { return px[size_t(y)][size_t(x)]; },
        [&](int y, int v) { px[size_t(y)][size_t(x)] = std::uint8_t(v); });
  }
  return px;
}

int WeightSum(const GaussianKernel& kernel) { return std::accumulate(kernel.weights.begin(), kernel.weights.end(), 0); }

TEST(BuildGaussianKernel, RadiusOneHasHalfWidthFourAndSums65535) {
  const GaussianKernel kernel = BuildGaussianKernel(1);
  EXPECT_EQ(kernel.halfWidth, 4);
  EXPECT_EQ(WeightSum(kernel), 65535);
  EXPECT_GT(kernel.Weight(4), 0);
  EXPECT_EQ(kernel.Weight(5), 0);
  EXPECT_EQ(kernel.Weight(-5), 0);
}

TEST(BuildGaussianKernel, RadiusHundredUsesAllWeights) {
  const GaussianKernel kernel = BuildGaussianKernel(100);
  EXPECT_EQ(kernel.halfWidth, 100);
  EXPECT_GT(kernel.Weight(-100), 0);
  EXPECT_GT(kernel.Weight(100), 0);
}

TEST(BuildGaussianKernel, IsSymmetricAndSumsToAboutOne) {
  for (double radius : {0.3, 1.0, 2.5, 7.0, 33.0, 100.0}) {
    const GaussianKernel kernel = BuildGaussianKernel(radius);
    for (int t = 1; t <= 100; ++t) ASSERT_EQ(kernel.Weight(t), kernel.Weight(-t)) << radius << " at " << t;
    // An error of 101 is harmless to flat areas: 255 * 101 = 25755 stays below the rounding half
    // of 32768, so 255 still comes out as 255.
    EXPECT_NEAR(WeightSum(kernel), 65536, 101) << radius;
    EXPECT_GE(kernel.halfWidth, 1);
  }
}

TEST(Blur, MatchesThePlainSeparableConvolution) {
  const int sizes[][2] = {{1, 1}, {1, 9}, {12, 1}, {13, 7}, {40, 23}};
  for (TIEPixelKind kind : {ieRGB24, ieGray8}) {
    for (const auto& size : sizes) {
      // At radius 100 the kernel reaches past both ends of every size listed, which puts the
      // clamping to full use.
      for (double radius : {0.5, 1.0, 2.5, 7.0, 100.0}) {
        TIEBitmap image;
        AllocateOnHeap(image, size[0], size[1], kind);
        PaintRandom(image, unsigned(size[0] + size[1] * 7 + int(radius * 10)));
        // Must be computed before Blur, which overwrites the image.
        const TPixelRows expected = PlainBlur(image, radius, kind == ieRGB24 ? 3 : 1);
        Blur(image, radius, nullptr, nullptr);
        ASSERT_EQ(PixelRows(image), expected)
            << "kind " << int(kind) << " " << size[0] << "x" << size[1] << " radius " << radius;
      }
    }
  }
}

TEST(Blur, LeavesUniformImagesAndSinglePixelsUnchanged) {
  for (double radius : {1.0, 6.0, 100.0}) {
    TIEBitmap uniform;
    AllocateOnHeap(uniform, 30, 20, ieRGB24);
    PaintUniform(uniform, RgbTriple{0, 128, 255});
    const TPixelRows before = PixelRows(uniform);
    Blur(uniform, radius, nullptr, nullptr);
    EXPECT_EQ(PixelRows(uniform), before) << radius;

    TIEBitmap single;
    AllocateOnHeap(single, 1, 1, ieRGB24);
    PaintUniform(single, RgbTriple{9, 99, 199});
    Blur(single, radius, nullptr, nullptr);
    EXPECT_EQ(PixelRGB(single, 0, 0), (RgbTriple{9, 99, 199})) << radius;
  }
}

TEST(Blur, DoesNothingWithoutAPositiveRadiusOrForOneBitImages) {
  struct Case {
    TIEPixelKind kind;
    // NaN fails every ordered comparison, so a test for radius <= 0 alone would let it through.
    double radius;
  } cases[] = {{ieRGB24, 0}, {ieRGB24, -3}, {ieRGB24, std::nan("")}, {ieBW1, 5}};
  for (const Case& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 11, 6, c.kind);
    PaintRandom(image, 4);
    const TPixelRows before = PixelRows(image);
    Blur(image, c.radius, nullptr, nullptr);
    EXPECT_EQ(PixelRows(image), before) << "kind " << int(c.kind) << " radius " << c.radius;
  }
}

// Rows of the first pass report m * 100 / (H + W), columns of the second
// (H + c) * 100 / (H + W).
TEST(Blur, ReportsEveryRowThenEveryColumn) {
  const int width = 7, height = 5;
  TIEBitmap image;
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRandom(image, 1);
  ProgressLog log;
  int sender = 0;
  Blur(image, 2, log.Callback(), &sender);
  std::vector<int> expected;
  // With 5 rows and 7 columns the divisor is 12: rows give 0, 8, 16, 25, 33 and columns go on from
  // 41 to 91, without a final 100.
  for (int m = 0; m < height; ++m) expected.push_back(m * 100 / (height + width));
  for (int c = 0; c < width; ++c) expected.push_back((height + c) * 100 / (height + width));
  EXPECT_EQ(log.values, expected);
  EXPECT_EQ(log.senders.front(), &sender);
}

}  // namespace
}  // namespace vorn::test
