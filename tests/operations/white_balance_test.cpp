/*
 * Checks automatic white balance by the pixels it leaves behind. Uniform images show which colours
 * count as near-white; mixed images show how the means of the near-white pixels become gains of
 * 255 / mean that apply to the whole picture, with results truncated and clamped at 255.
 */
#include <gtest/gtest.h>

#include <functional>

#include "operation_test_util.h"
#include "operations/colour_ops.h"

namespace vorn::test {
namespace {

// RgbTriple is laid out blue, green, red; this takes the usual order. Values above 255 wrap in the
// casts.
RgbTriple Rgb(int r, int g, int b) { return RgbTriple{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)}; }

// A uniform image changes exactly when its colour counts as near-white
// (then every channel is brought to 255).
TEST(WhiteBalance_AutoWhite, NearWhiteRuleOnUniformImages) {
  // The cases just outside and inside the skin band swap green and blue (213, 215 and 215, 213),
  // so saturation and lightness are equal and hue alone decides.
  struct Case {
    const char* what;
    RgbTriple colour;
    bool nearWhite;
  } cases[] = {
      {"light grey", Rgb(200, 200, 200), true},
      {"warm white, hue 0.083", Rgb(240, 235, 230), true},
      {"hue 0.98, just outside the skin band", Rgb(230, 213, 215), true},
      {"skin band, hue 0.0196", Rgb(230, 215, 213), false},
      {"foliage band, hue 0.402", Rgb(213, 230, 220), false},
      {"sky band, hue 0.578", Rgb(213, 222, 230), false},
      {"saturation 0.33", Rgb(230, 215, 205), false},
      {"lightness 0.69", Rgb(176, 176, 176), false},
      {"fully saturated light red", Rgb(255, 200, 200), false},
  };
  for (const Case& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 4, 3, ieRGB24);
    PaintUniform(image, c.colour);
    WhiteBalance_AutoWhite(image, nullptr, nullptr);
    EXPECT_EQ(PixelRGB(image, 3, 2), c.nearWhite ? Rgb(255, 255, 255) : c.colour) << c.what;
  }
}

TEST(WhiteBalance_AutoWhite, ScalesEveryPixelByTheNearWhiteMeans) {
  TIEBitmap image;
  AllocateOnHeap(image, 4, 4, ieRGB24);
  // The dark pixel has a lightness of about 0.24 and stays out of the means, which are therefore
  // exactly 240, 235 and 230.
  PaintRGB(image, [](int x, int y) { return x == 0 && y == 0 ? Rgb(100, 50, 20) : Rgb(240, 235, 230); });
  WhiteBalance_AutoWhite(image, nullptr, nullptr);
  // 100 * 255 / 240 = 106.25, 50 * 255 / 235 = 54.3, 20 * 255 / 230 = 22.2
  EXPECT_EQ(PixelRGB(image, 0, 0), Rgb(106, 54, 22));
  EXPECT_EQ(PixelRGB(image, 3, 3), Rgb(255, 255, 255));
}

// A pure white pixel (H = 0, S = 0, L = 1) counts as near-white and keeps
// every gain at one; without near-white pixels the gains are one as well.
TEST(WhiteBalance_AutoWhite, ImagesItLeavesAsTheyAre) {
  // Blue 3 holds the lightness of the first scene's other columns to at most 258 / 510, about
  // 0.51, even where 40 * x wraps, so column 0 alone is near-white.
  const std::function<RgbTriple(int, int)> scenes[] = {
      [](int x, int) { return x == 0 ? Rgb(255, 255, 255) : Rgb(40 * x, 7 * x, 3); },
      [](int x, int y) { return Rgb(16 * x, 255 - 16 * y, 0); },  // blue 0: never near-white
  };
  for (const auto& scene : scenes) {
    TIEBitmap image;
    AllocateOnHeap(image, 16, 16, ieRGB24);
    PaintRGB(image, scene);
    const TPixelRows before = PixelRows(image);
    WhiteBalance_AutoWhite(image, nullptr, nullptr);
    EXPECT_EQ(PixelRows(image), before);
  }
}

TEST(WhiteBalance_AutoWhite, ClampsAt255) {
  TIEBitmap image;
  AllocateOnHeap(image, 2, 1, ieRGB24);
  // The grey pixel sets a gain of 1.275 for each channel. The yellow one is too dark to count, and
  // its 250 would become 318 without the clamp.
  PaintRGB(image, [](int x, int) { return x == 0 ? Rgb(200, 200, 200) : Rgb(250, 250, 10); });
  WhiteBalance_AutoWhite(image, nullptr, nullptr);
  EXPECT_EQ(PixelRGB(image, 1, 0), Rgb(255, 255, 12));  // 10 * 255 / 200 = 12.75
}

}  // namespace
}  // namespace vorn::test
