#include <gtest/gtest.h>

#include <algorithm>

#include "operation_test_util.h"
#include "operations/neighbourhood_filters.h"

namespace vorn::test {
namespace {

// The unsharp mask computed pixel by pixel straight from its definition:
// the oracle for the faster column-sum version.
TPixelRows PlainSharpen(TIEBitmap& image, int intensity, int neighbourhood) {
  const TPixelRows src = PixelRows(image);
  TPixelRows out = src;
  const int width = image.Width(), height = image.Height(), h = std::max(0, neighbourhood / 2);
  const double k = intensity / 10.0;
  for (int y = 0; y < height; ++y) {
    const int r0 = std::max(0, y - h), r1 = std::min(height - 1, y + h);
    for (int x = 0; x < width; ++x) {
      const int c0 = std::max(0, x - h), c1 = std::min(width - 1, x + h);
      const int n = (c1 - c0) * (r1 - r0);
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int r = r0; r <= r1; ++r) {
          for (int c = c0; c <= c1; ++c) {
            if (r != y && c != x) sum += src[size_t(r)][size_t(3 * c + ch)];
          }
        }
        const int mean = n > 0 ? sum / n : 0;
        const int v = src[size_t(y)][size_t(3 * x + ch)];
        const int value = static_cast<int>((v - mean) * k + v);
        out[size_t(y)][size_t(3 * x + ch)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      }
    }
  }
  return out;
}

TEST(Sharpen, SizeOneScalesTheValues) {
  struct Case {
    int intensity;
    RgbTriple in, out;
  } cases[] = {
      {10, {200, 50, 100}, {255, 100, 200}},  // doubles, clamped at 255
      {1, {7, 100, 255}, {7, 110, 255}},      // 7 * 1.1 = 7.7 truncates to 7
      {0, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 4, 3, ieRGB24);
    PaintUniform(image, c.in);
    Sharpen(image, c.intensity, 1, nullptr, nullptr);
    EXPECT_EQ(PixelRGB(image, 0, 0), c.out) << "F = " << c.intensity;
    EXPECT_EQ(PixelRGB(image, 3, 2), c.out) << "F = " << c.intensity;
  }
}

// Size 3 on a 3 x 3 image: leaving out its own row and column, the centre
// sees only its four diagonal neighbours, a corner only the centre, and the
// top middle pixel the two side pixels of the middle row.
TEST(Sharpen, SizeThreeLeavesTheCentreCrossOut) {
  TIEBitmap image;
  AllocateOnHeap(image, 3, 3, ieRGB24);
  const int grid[3][3] = {{80, 255, 80}, {255, 100, 255}, {80, 255, 80}};
  PaintRGB(image, [&](int x, int y) { return Grey(grid[y][x]); });
  Sharpen(image, 10, 3, nullptr, nullptr);
  // centre: mean of diagonals 80 -> 100 + 20; corner: mean 100 -> 80 - 20;
  // edge (1, 0): mean of (0, 1) and (2, 1) = 255 -> unchanged.
  const std::vector<std::vector<int>> expected = {{60, 255, 60}, {255, 120, 255}, {60, 255, 60}};
  EXPECT_EQ(RedGrid(image), expected);
}

// Size 2 on a 2 x 2 image: each pixel's neighbourhood is the pixel
// diagonally opposite.
TEST(Sharpen, ClampsBothWays) {
  TIEBitmap image;
  AllocateOnHeap(image, 2, 2, ieRGB24);
  const int grid[2][2] = {{10, 50}, {50, 200}};
  PaintRGB(image, [&](int x, int y) { return Grey(grid[y][x]); });
  Sharpen(image, 100, 2, nullptr, nullptr);  // (10 - 200) * 10 + 10 < 0; (200 - 10) * 10 + 200 > 255
  const std::vector<std::vector<int>> expected = {{0, 50}, {50, 255}};
  EXPECT_EQ(RedGrid(image), expected);
}

TEST(Sharpen, UniformImagesStayUniformFromSizeTwo) {
  for (int size = 2; size <= 8; ++size) {
    for (auto [w, h] : {std::pair{2, 2}, {5, 3}, {17, 9}}) {
      TIEBitmap image;
      AllocateOnHeap(image, w, h, ieRGB24);
      PaintUniform(image, RgbTriple{30, 140, 250});
      const TPixelRows before = PixelRows(image);
      Sharpen(image, 100, size, nullptr, nullptr);
      EXPECT_EQ(PixelRows(image), before) << "N = " << size << " on " << w << "x" << h;
    }
  }
}

TEST(Sharpen, MatchesThePlainDefinitionOnRandomImages) {
  const int sizes[][2] = {{1, 1}, {1, 7}, {9, 1}, {13, 11}, {31, 6}};
  for (const auto& size : sizes) {
    for (int neighbourhood : {-3, 0, 1, 2, 3, 4, 5, 8, 40, 2'000'000'000}) {
      for (int intensity : {1, 7, 25, 100}) {
        TIEBitmap image;
        AllocateOnHeap(image, size[0], size[1], ieRGB24);
        PaintRandom(image, unsigned(size[0] * 31 + neighbourhood + intensity));
        const TPixelRows expected = PlainSharpen(image, intensity, neighbourhood);
        Sharpen(image, intensity, neighbourhood, nullptr, nullptr);
        ASSERT_EQ(PixelRows(image), expected)
            << size[0] << "x" << size[1] << " N = " << neighbourhood << " F = " << intensity;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::test
