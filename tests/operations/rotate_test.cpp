/*
 * Pins down what Rotate does to size, pixels, bits, alpha and progress. Most tests paint a picture
 * whose pixels can be recognised, turn it in place and look up where they went. Multiples of 90
 * degrees are held to exact pixel moves, while other angles are checked by size, by background in
 * the uncovered corners and by values well inside. Since Rotate overwrites its input, tests that
 * compare with the original take a copy or recompute it from the paint function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "operation_test_util.h"
#include "operations/geometry_ops.h"

namespace vorn::test {
namespace {

const RgbTriple kWhite{255, 255, 255};

// Writes the position into the colour, so a moved pixel names its source. The first two channels
// alone tell pixels apart up to 256 x 256; the third wraps around.
RgbTriple Code(int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * 7 + y * 13)}; }

void MakeCoded(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, Code);
}

TEST(Rotate, OutputSizes) {
  // Small angles can lose a pixel, because the size is rounded from distances between pixel
  // centres with a 3-pixel border added. For 100 x 50 by 0.1 degrees the width is 105.1, rounded
  // to 105, less 6 for the border: 99. At 1 degree it is 105.9, so 106 and then 100.
  struct Case {
    int width, height;
    double angle;
    int outWidth, outHeight;
  } cases[] = {
      {100, 50, 1, 100, 51},    {100, 50, 0.1, 99, 49},   {100, 50, 0.5, 99, 50},  {100, 50, 30, 112, 94},
      {100, 50, -30, 112, 94},  {100, 100, 45, 142, 142}, {100, 50, 90, 50, 100},  {100, 50, -90, 50, 100},
      {100, 50, 180, 100, 50},  {100, 50, 270, 50, 100},  {100, 50, 360, 100, 50}, {100, 50, 90.5, 50, 99},
      {100, 50, -180, 100, 50}, {100, 50, 450, 50, 100},
  };
  for (const Case& c : cases) {
    TIEBitmap image;
    MakeCoded(image, c.width, c.height);
    Rotate(image, c.angle, kWhite, nullptr, nullptr);
    EXPECT_EQ(image.Width(), c.outWidth) << c.angle;
    EXPECT_EQ(image.Height(), c.outHeight) << c.angle;
    EXPECT_EQ(image.Kind(), ieRGB24);
  }
}

// Counterclockwise, source (x, y) lands at (y, W - 1 - x); clockwise at
// (H - 1 - y, x). Widths beyond one band of output rows included.
TEST(Rotate, QuarterTurnsMoveEveryPixel) {
  for (auto [w, h] : {std::pair{5, 3}, {70, 9}}) {
    for (double angle : {90.0, -90.0, 450.0, -270.0}) {
      // 450 and -270 equal 90 once full turns are dropped, which leaves -90 as the clockwise case.
      const bool counterclockwise = angle == 90 || angle == 450 || angle == -270;
      TIEBitmap image;
      MakeCoded(image, w, h);
      Rotate(image, angle, kWhite, nullptr, nullptr);
      ASSERT_EQ(image.Width(), h);
      ASSERT_EQ(image.Height(), w);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const RgbTriple moved = counterclockwise ? PixelRGB(image, y, w - 1 - x) : PixelRGB(image, h - 1 - y, x);
          ASSERT_EQ(moved, Code(x, y)) << angle << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Rotate, OneBitQuarterTurnsMoveEveryBit) {
  for (double angle : {90.0, -90.0, 270.0}) {
    TIEBitmap image;
    // Neither 45 nor 11 is a multiple of 8, so rows end in a partly used byte both before and
    // after the turn.
    AllocateOnHeap(image, 45, 11, ieBW1);
    PaintRandom(image, 6);
    std::vector<std::vector<bool>> before(11, std::vector<bool>(45));
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 45; ++x) before[size_t(y)][size_t(x)] = Bit(image, x, y);
    }
    Rotate(image, angle, kWhite, nullptr, nullptr);
    ASSERT_EQ(image.Width(), 11);
    ASSERT_EQ(image.Height(), 45);
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 45; ++x) {
        // 44 and 10 are the last source column and row. 270 is the same turn as -90, so both take
        // the clockwise formula.
        const bool moved = angle == 90 ? Bit(image, y, 44 - x) : Bit(image, 10 - y, x);
        ASSERT_EQ(moved, before[size_t(y)][size_t(x)]) << angle << " at " << x << "," << y;
      }
    }
  }
}

TEST(Rotate, TopRightCornerBecomesTopLeftAfterAQuarterTurn) {
  TIEBitmap image;
  MakeCoded(image, 100, 50);
  Rotate(image, 90, kWhite, nullptr, nullptr);
  EXPECT_EQ(PixelRGB(image, 0, 0), Code(99, 0));
}

TEST(Rotate, TurnSequencesThatAddUpToNothingGiveTheImageBack) {
  const std::vector<std::vector<double>> sequences = {{90, -90}, {-90, 90}, {90, 90, 90, 90}, {180, 180},
                                                      {360},     {-360},    {270, 90},        {-180, 180}};
  for (TIEPixelKind kind : {ieRGB24, ieBW1}) {
    for (const auto& sequence : sequences) {
      if (kind == ieBW1 && sequence.size() == 1) continue;  // a 1-bit full turn is not on an exact path
      TIEBitmap image;
      AllocateOnHeap(image, 11, 6, kind);
      PaintRandom(image, 21);
      // PixelRows clears the bits past the width. At 11 wide, 5 bits of each 1-bit row's last byte
      // are random filler that a turn need not keep.
      const TPixelRows before = PixelRows(image);
      for (double angle : sequence) Rotate(image, angle, kWhite, nullptr, nullptr);
      EXPECT_EQ(PixelRows(image), before) << "kind " << int(kind) << ", " << sequence.size() << " turns";
    }
  }
}

TEST(Rotate, HalfTurnIsBothMirrors) {
  for (TIEPixelKind kind : {ieRGB24, ieBW1}) {
    for (double angle : {180.0, -180.0}) {
      TIEBitmap turned, mirrored;
      AllocateOnHeap(turned, 13, 4, kind);
      PaintRandom(turned, 5);
      AllocateOnHeap(mirrored, 13, 4, kind);
      // The same seed and size give both pictures identical pixels, so any difference comes from
      // the operations.
      PaintRandom(mirrored, 5);
      Rotate(turned, angle, kWhite, nullptr, nullptr);
      // The order of the two flips does not matter; together they send (x, y) to (12 - x, 3 - y).
      Flip(mirrored, fdHorizontal);
      Flip(mirrored, fdVertical);
      EXPECT_EQ(PixelRows(turned), PixelRows(mirrored)) << "kind " << int(kind) << " angle " << angle;
    }
  }
}

TEST(Rotate, AnyAngleFillsTheUncoveredCornersWithTheBackground) {
  for (RgbTriple background : {kWhite, RgbTriple{0, 0, 255}, RgbTriple{10, 20, 30}}) {
    TIEBitmap image;
    AllocateOnHeap(image, 100, 50, ieRGB24);
    PaintUniform(image, RgbTriple{0, 100, 0});
    // The output is 112 x 94, and its four corners map back to points outside the source.
    Rotate(image, 30, background, nullptr, nullptr);
    const int w = image.Width(), h = image.Height();
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
      EXPECT_EQ(PixelRGB(image, x, y), background) << x << "," << y;
    }
    // Inside, the bicubic weights sum to one: a uniform area keeps its value.
    for (auto [x, y] : {std::pair{w / 2, h / 2}, {w / 3, h / 2}, {w / 2 + 7, h / 2 - 5}}) {
      EXPECT_EQ(PixelRGB(image, x, y), (RgbTriple{0, 100, 0})) << x << "," << y;
    }
  }
}

TEST(Rotate, SmallTurnsKeepTheImageRecognisable) {
  // A white image with one black column: after 1 degree the column is
  // still there, a little slanted, near the middle of every row.
  TIEBitmap image;
  AllocateOnHeap(image, 41, 41, ieRGB24);
  PaintRGB(image, [](int x, int) { return Grey(x == 20 ? 0 : 255); });
  Rotate(image, 1, kWhite, nullptr, nullptr);
  ASSERT_EQ(image.Width(), 41);
  // The outer five rows are left out, as their taps can reach the white outside. At 15 rows from
  // the centre the column has drifted only about a quarter of a pixel, hence the tolerance of one.
  for (int y = 5; y < 36; ++y) {
    const std::vector<int> row = RedGrid(image)[size_t(y)];
    const auto darkest = std::min_element(row.begin(), row.end()) - row.begin();
    EXPECT_NEAR(darkest, 20, 1) << "row " << y;
    EXPECT_LT(row[size_t(darkest)], 128) << "row " << y;
  }
}

TEST(Rotate, AlphaGoesThroughTheSameGeometry) {
  TIEBitmap image;
  MakeCoded(image, 6, 4);
  // The values run from 100 to 153 with no repeats, since y stays below 10, so one sample
  // identifies its source pixel.
  PaintBytes(image.Alpha(), [](int x, int y) { return std::uint8_t(100 + x * 10 + y); });
  Rotate(image, 90, kWhite, nullptr, nullptr);
  ASSERT_TRUE(image.HasAlpha());
  ASSERT_EQ(image.Alpha().Width(), 4);
  ASSERT_EQ(image.Alpha().Height(), 6);
  EXPECT_EQ(image.Alpha().Row(0)[0], 100 + 50);  // source (5, 0)

  TIEBitmap opaque;
  AllocateOnHeap(opaque, 60, 40, ieRGB24);
  PaintRandom(opaque, 3);
  opaque.Alpha();  // all 255
  // White is 255 in every channel, so the 0 expected in the alpha corner cannot have come from the
  // background colour.
  Rotate(opaque, 20, kWhite, nullptr, nullptr);
  TIEBitmap& alpha = opaque.Alpha();
  ASSERT_EQ(alpha.Width(), opaque.Width());
  ASSERT_EQ(alpha.Height(), opaque.Height());
  EXPECT_EQ(alpha.Row(0)[0], 0);  // uncovered corner: transparent
  EXPECT_EQ(alpha.Row(opaque.Height() / 2)[opaque.Width() / 2], 255);
}

TEST(Rotate, TinyImagesNeverVanish) {
  for (double angle : {0.1, 1.0, 3.0, -2.0}) {
    TIEBitmap image;
    AllocateOnHeap(image, 1, 1, ieRGB24);
    PaintUniform(image, RgbTriple{50, 60, 70});
    // A 1 x 1 picture with its border is 7 x 7, and these angles round the turned canvas to 6,
    // which would leave 0 after trimming. The size has to be held at 1.
    Rotate(image, angle, kWhite, nullptr, nullptr);
    EXPECT_GE(image.Width(), 1) << angle;
    EXPECT_GE(image.Height(), 1) << angle;

    TIEBitmap bits;
    AllocateOnHeap(bits, 1, 1, ieBW1);
    // Divided by 1000, the angles have sines below 0.0001, which vanish in four-decimal terms, yet
    // they are not zero and so still ask for a turn.
    Rotate(bits, angle / 1000, kWhite, nullptr, nullptr);
    EXPECT_GE(bits.Width(), 1) << angle;
    EXPECT_GE(bits.Height(), 1) << angle;
  }
}

TEST(Rotate, OneBitAnyAngleUsesTheBackgroundOutside) {
  // A black 4 x 4 turned 45 degrees is 5 x 5. With the truncated
  // four-decimal terms the left corners (0, 0) and (0, 4) read source
  // (1, -1) and (-1, 1), outside; the right ones fall inside.
  for (bool whiteBackground : {true, false}) {
    TIEBitmap image;
    AllocateOnHeap(image, 4, 4, ieBW1);
    PaintBytes(image, [](int, int) { return std::uint8_t{0}; });
    // The second colour is bright but not white, and the outside bits must still be 0: brightness
    // alone does not make a background white.
    Rotate(image, 45, whiteBackground ? kWhite : RgbTriple{255, 255, 0}, nullptr, nullptr);
    ASSERT_EQ(image.Width(), 5);
    ASSERT_EQ(image.Height(), 5);
    EXPECT_EQ(Bit(image, 0, 0), whiteBackground);
    EXPECT_EQ(Bit(image, 0, 4), whiteBackground);
    EXPECT_FALSE(Bit(image, 4, 4));
    EXPECT_FALSE(Bit(image, 2, 2));
    EXPECT_EQ(image.Kind(), ieBW1);
  }
}

TEST(Rotate, OneBitQuarterTurnsAreExact) {
  TIEBitmap image;
  AllocateOnHeap(image, 10, 3, ieBW1);
  PaintBytes(image, [](int, int) { return std::uint8_t{0}; });
  SetBit(image, 9, 0, true);  // top right
  Rotate(image, 90, kWhite, nullptr, nullptr);
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 10);
  // With W = 10, the bit at (9, 0) lands at (0, 10 - 1 - 9) = (0, 0), and no other bit may be set.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Bit(image, x, y), x == 0 && y == 0) << x << "," << y;
  }
  // The clockwise turn starts from a height of 10, so (0, 0) goes to (10 - 1 - 0, 0) = (9, 0),
  // where it began.
  Rotate(image, -90, kWhite, nullptr, nullptr);
  EXPECT_TRUE(Bit(image, 9, 0));
}

TEST(Rotate, ZeroAngleChangesNothing) {
  for (TIEPixelKind kind : {ieRGB24, ieBW1}) {
    TIEBitmap image;
    AllocateOnHeap(image, 9, 4, kind);
    PaintRandom(image, 8);
    const TPixelRows before = PixelRows(image);
    ProgressLog log;
    Rotate(image, 0, kWhite, log.Callback(), nullptr);
    EXPECT_EQ(PixelRows(image), before);
    // A zero angle reports no progress at all, not even a first 0, so callers cannot count on a
    // call.
    EXPECT_TRUE(log.values.empty());
  }
}

TEST(Rotate, RefusesAnAngleThatIsNotANumber) {
  TIEBitmap image;
  MakeCoded(image, 9, 4);
  const TPixelRows before = PixelRows(image);
  EXPECT_THROW(Rotate(image, std::nan(""), kWhite, nullptr, nullptr), std::invalid_argument);
  EXPECT_THROW(Rotate(image, INFINITY, kWhite, nullptr, nullptr), std::invalid_argument);
  // A refused angle must leave the picture as it was, so callers can catch the exception and go on
  // using it.
  EXPECT_EQ(PixelRows(image), before);
}

TEST(Rotate, ReportsEveryRowOfTheTurnedCanvas) {
  TIEBitmap image;
  MakeCoded(image, 100, 50);
  ProgressLog log;
  Rotate(image, 1, kWhite, log.Callback(), nullptr);
  // Progress counts the rows of the bordered canvas, not those of the final picture. Here 51 + 6 =
  // 57 calls run from 0 to 56 x 100 / 57 = 98, so 100 is never reported.
  const int canvasHeight = image.Height() + 6;
  ASSERT_EQ(log.values.size(), size_t(canvasHeight));
  for (int j = 0; j < canvasHeight; ++j) EXPECT_EQ(log.values[size_t(j)], j * 100 / canvasHeight);
}

}  // namespace
}  // namespace vorn::test
