/*
 * Checks Flip by mirroring bitmaps and comparing pixels with their expected places, for several
 * pixel kinds and for the alpha channel. Flip works in place, so a second call in a test acts on
 * the already mirrored image.
 */
#include <gtest/gtest.h>

#include "operation_test_util.h"
#include "operations/geometry_ops.h"

namespace vorn::test {
namespace {

struct KindCase {
  TIEPixelKind kind;
  int width;
};

// Widths that do not fill the last byte of a 1-bit row, and odd widths for
// the byte kinds.
const KindCase kKinds[] = {{ieBW1, 13}, {ieBW1, 8}, {ieGray8, 5}, {ieGray16, 3}, {ieRGB24, 7}, {ieRGB48, 2}};

TEST(Flip, TwiceInTheSameDirectionGivesTheImageBack) {
  for (const KindCase& c : kKinds) {
    for (TFlipDirection direction : {fdHorizontal, fdVertical}) {
      TIEBitmap image;
      AllocateOnHeap(image, c.width, 5, c.kind);
      PaintRandom(image, unsigned(c.width));
      const TPixelRows before = PixelRows(image);
      Flip(image, direction);
      // Without this check a Flip that did nothing would pass, since the round trip alone would
      // still match.
      EXPECT_TRUE(PixelRows(image) != before) << "kind " << int(c.kind);
      Flip(image, direction);
      EXPECT_EQ(PixelRows(image), before) << "kind " << int(c.kind) << " direction " << int(direction);
    }
  }
}

TEST(Flip, MovesEveryPixelToItsMirrorPlace) {
  TIEBitmap image;
  AllocateOnHeap(image, 5, 4, ieRGB24);
  // Each colour encodes its own coordinates, so a misplaced pixel shows where it came from.
  auto code = [](int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + 10 * y)}; };
  PaintRGB(image, code);
  Flip(image, fdHorizontal);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRGB(image, x, y), code(4 - x, y));
  }
  Flip(image, fdVertical);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRGB(image, x, y), code(4 - x, 3 - y));
  }
}

// The bits that fill up the last byte past the width must not come in.
TEST(Flip, MirrorsOneBitRowsOnBits) {
  TIEBitmap image;
  AllocateOnHeap(image, 10, 1, ieBW1);
  PaintBytes(image,
             [](int i, int) { return std::uint8_t(i == 0 ? 0b1000'0000 : 0b0011'1111); });  // x = 0 white, padding set
  Flip(image, fdHorizontal);
  // Only the white bit may arrive, at x = 9. The six padding bits set in the second byte would
  // show up at low x if whole bytes were mirrored.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Bit(image, x, 0), x == 9) << x;
}

TEST(Flip, TakesTheAlphaChannelAlong) {
  TIEBitmap image;
  AllocateOnHeap(image, 4, 3, ieRGB24);
  PaintRandom(image, 9);
  PaintBytes(image.Alpha(), [](int x, int y) { return std::uint8_t(x * 10 + y); });
  Flip(image, fdHorizontal);
  // Column 0 now holds the alpha from x = 3, so row 2 gives 3 * 10 + 2 = 32.
  EXPECT_EQ(image.Alpha().Row(2)[0], 32);
  Flip(image, fdVertical);
  // Row 2 now comes from row 0, giving 3 * 10 + 0 = 30.
  EXPECT_EQ(image.Alpha().Row(2)[0], 30);
  EXPECT_EQ(image.Alpha().Width(), 4);
}

}  // namespace
}  // namespace vorn::test
