/*
 * Holds Rotate at arbitrary angles to a slow reference. The reference walks the output, maps each
 * pixel back into the source, which is framed by 3 pixels of background, and blends 16 taps around
 * that point. Both run on the same random pictures and must agree byte for byte, so the rounding
 * steps in the reference are part of what Rotate has to keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "operation_test_util.h"
#include "operations/geometry_ops.h"

namespace vorn::test {
namespace {

// The any-angle rotation computed pixel by pixel from its definition, every
// tap checked against the canvas and both source coordinates formed whole
// for every pixel: the oracle for the precomputed column terms and the
// shortcuts of the real thing.
TPixelRows PlainBicubicRotation(TIEBitmap& image, double angle, RgbTriple background) {
  const TPixelRows src = PixelRows(image);
  const int pw = image.Width() + 6, ph = image.Height() + 6;
  auto tap = [&](int x, int y, int ch) -> int {
    if (x < 0 || y < 0 || x >= pw || y >= ph) return ch == 0 ? background.b : ch == 1 ? background.g : background.r;
    const int ix = x - 3, iy = y - 3;
    if (ix < 0 || iy < 0 || ix >= image.Width() || iy >= image.Height()) {
      return ch == 0 ? background.b : ch == 1 ? background.g : background.r;
    }
    return src[size_t(iy)][size_t(3 * ix + ch)];
  };
  // Weights for the taps at -1, 0, 1 and 2 from the truncated position. They sum to one: s = 0
  // gives 0, 1, 0, 0 and s = 0.5 gives -0.125, 0.625, 0.625, -0.125.
  auto weights = [](double s, double w[4]) {
    w[0] = -s * ((1 - s) * (1 - s));
    w[1] = 1 - 2 * (s * s) + s * s * s;
    w[2] = s * (1 + s - s * s);
    w[3] = s * s * (s - 1);
  };
  const double t = angle * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  // Sizes come from distances between outer pixel centres, border included: 100 x 50 by 30 degrees
  // gives 0.5 x 55 + 0.866 x 105 = 118.4, so 118, and 112 once the border is trimmed.
  const int nw = int(std::nearbyint(std::fabs(s) * (ph - 1) + std::fabs(c) * (pw - 1)));
  const int nh = int(std::nearbyint(std::fabs(s) * (pw - 1) + std::fabs(c) * (ph - 1)));
  const double cxS = (pw - 1) / 2.0, cyS = (ph - 1) / 2.0, cxN = (nw - 1) / 2.0, cyN = (nh - 1) / 2.0;
  TPixelRows out(size_t(std::max(1, nh - 6)), std::vector<std::uint8_t>(size_t(3 * std::max(1, nw - 6))));
  for (size_t oy = 0; oy < out.size(); ++oy) {
    for (size_t ox = 0; ox < out[0].size() / 3; ++ox) {
      const int i = int(ox) + 3, j = int(oy) + 3;
      const double sx = (i - cxN) * c - (j - cyN) * s + cxS, sy = (i - cxN) * s + (j - cyN) * c + cyS;
      // int() cuts toward zero: -0.25 gives tap 0 with offset -0.25, not tap -1 with 0.75.
      const int x0 = int(sx), y0 = int(sy);
      double cw[4], rw[4];
      weights(sx - x0, cw);
      weights(sy - y0, rw);
      for (int ch = 0; ch < 3; ++ch) {
        double sum = 0;
        for (int r = 0; r < 4; ++r) {
          for (int k = 0; k < 4; ++k) sum += cw[k] * rw[r] * tap(x0 - 1 + k, y0 - 1 + r, ch);
        }
        // The nudge lets a sum of 99.9999999999 count as 100. Negative sums are mirrored, not
        // clamped: -12.3 becomes 12.
        const int value = std::abs(int(sum + (sum < 0 ? -1e-9 : 1e-9)));
        out[oy][3 * ox + size_t(ch)] = std::uint8_t(std::min(value, 255));
      }
    }
  }
  return out;
}

TEST(RotateBicubic, MatchesThePlainDefinition) {
  const double angles[] = {1, -1, 0.1, 7.5, 30, -30, 45, 89.9, 90.5, 135, 179.5, -100};
  const int sizes[][2] = {{1, 1}, {2, 5}, {17, 9}, {40, 31}};
  for (const auto& size : sizes) {
    for (double angle : angles) {
      TIEBitmap image;
      AllocateOnHeap(image, size[0], size[1], ieRGB24);
      PaintRandom(image, unsigned(size[0] * 100 + size[1]));
      const RgbTriple background{200, 10, 77};
      // Must come before Rotate, which replaces the picture in place.
      const TPixelRows expected = PlainBicubicRotation(image, angle, background);
      Rotate(image, angle, background, nullptr, nullptr);
      ASSERT_EQ(PixelRows(image), expected) << size[0] << "x" << size[1] << " by " << angle;
    }
  }
}

}  // namespace
}  // namespace vorn::test
