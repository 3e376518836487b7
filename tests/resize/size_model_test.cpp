/*
 * Checks the arithmetic between the size boxes and a picture's target size in pixels, in both
 * directions, with plain values and no window. Commits go through CommitShown, which rounds each
 * box to its unit's decimals before CommitSizeBoxes returns an outcome and a target. The way back
 * takes a target through BoxValuesForTarget and FormatBoxValue to the text on display. One test
 * joins both paths to pin down the pixels lost on a round trip.
 */
#include "resize/units/size_model.h"

#include <gtest/gtest.h>

#include <limits>

#include "resize/units/box_text.h"

namespace vorn {
namespace {

constexpr PictureGeometry kPhoto{1000, 750, 300, 300};

// A commit as the page makes it: the boxes' values are what they show.
CommitResult CommitShown(MeasureUnit unit, bool locked, double width, double height, const PictureGeometry& picture) {
  // Rounding comes first because a box can commit only what it displays: 33.3 % has no decimals
  // and becomes 33, so a 1000 px width gives 330, not 333.
  const int decimals = DecimalsForUnit(unit);
  return CommitSizeBoxes(unit, locked, RoundToDecimals(width, decimals), RoundToDecimals(height, decimals), picture);
}

// One row of the commit table; target is compared only where the outcome is Committed, so other
// rows leave it empty.
struct CommitCase {
  const char* name;
  MeasureUnit unit;
  bool locked;
  double width;
  double height;
  PictureGeometry picture;
  CommitOutcome outcome;
  PixelSize target;
};

// When locked, the height is derived from the width: target width over picture width in single
// precision, times the picture height, truncated. A width of 330 from 1000 gives 0.33 * 750 =
// 247.5, hence 247. The locked rows can therefore pass 0 as the height.
TEST(SizeModel, CommitOfTheBoxes) {
  constexpr auto kPx = MeasureUnit::Pixels;
  constexpr auto kPct = MeasureUnit::Percent;
  constexpr auto kCm = MeasureUnit::Cm;
  constexpr auto kIn = MeasureUnit::Inches;
  constexpr auto kDone = CommitOutcome::Committed;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Unequal resolutions show which one each axis uses: unlocked, 2 in * 72 and 1.5 in * 96 both
  // come to 144.
  const PictureGeometry kMixed{1000, 750, 72, 96};
  const PictureGeometry kNoDpi{1000, 750, 0, 0};
  const PictureGeometry kEmpty{0, 0, 300, 300};
  // A zero width alone must stop a locked commit, since the ratio divides by it.
  const PictureGeometry kNoWidth{0, 750, 300, 300};
  // clang-format off
  const CommitCase cases[] = {
      // 640/1000 in single precision is just below 0.64.
      {"pixels locked", kPx, true, 640, 0, kPhoto, kDone, {640, 479}},
      {"pixels unlocked", kPx, false, 640, 333.4, kPhoto, kDone, {640, 333}},
      // 0.7 in single precision is just below 0.7; unlocked takes 750*70/100.
      {"percent locked", kPct, true, 70, 0, kPhoto, kDone, {700, 524}},
      {"percent unlocked", kPct, false, 70, 70, kPhoto, kDone, {700, 525}},
      {"shown percent of 333 px", kPct, true, 33.3, 0, kPhoto, kDone, {330, 247}},
      {"cm 10.16 at 300", kCm, false, 10.16, 10.16, kPhoto, kDone, {1199, 1199}},
      {"cm locked", kCm, true, 10.16, 0, kPhoto, kDone, {1199, 899}},
      {"inches unlocked", kIn, false, 2, 1.5, kMixed, kDone, {144, 144}},
      // 144/1000 in single precision is just below 0.144.
      {"inches locked, horizontal ratio", kIn, true, 2, 0, kMixed, kDone, {144, 107}},
      {"0 dpi converts as 300", kCm, false, 5, 10, kNoDpi, kDone, {590, 1181}},
      {"negative cm truncates toward zero", kCm, false, -5, -10, kPhoto, kDone, {-590, -1181}},
      {"negative locked", kPx, true, -500, 0, kPhoto, kDone, {-500, -375}},
      {"1e9 % saturates", kPct, false, 1e9, 1e9, kPhoto, kDone, {kMax, kMax}},
      {"1e9 % locked saturates", kPct, true, 1e9, 0, kPhoto, kDone, {kMax, kMax}},
      {"width 0 locked clears the height box", kPx, true, 0, 480, kPhoto, CommitOutcome::HeightCleared, {}},
      {"width 0 unlocked commits", kPx, false, 0, 480, kPhoto, kDone, {0, 480}},
      {"empty picture", kPct, false, 50, 50, kEmpty, CommitOutcome::Unchanged, {}},
      {"empty picture locked", kPx, true, 50, 0, kNoWidth, CommitOutcome::Unchanged, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const CommitResult result = CommitShown(c.unit, c.locked, c.width, c.height, c.picture);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    if (c.outcome == kDone) {
      EXPECT_EQ(result.target, c.target) << c.name << ": have " << result.target.width << "x" << result.target.height;
    }
  }
}

struct ShownCase {
  const char* name;
  MeasureUnit unit;
  PixelSize target;
  PictureGeometry picture;
  const char* width;
  const char* height;
};

// The expected strings fix both rounding and digit count: 125 of 1000 px is 12.5 %, shown as 13,
// while 1200 px at 300 dpi is 4 in, shown as 4.00. A picture without size shows 0 instead of
// dividing by zero.
TEST(SizeModel, BoxesShowTheTargetInTheUnit) {
  const ShownCase cases[] = {
      {"pixels", MeasureUnit::Pixels, {640, 479}, kPhoto, "640", "479"},
      {"percent", MeasureUnit::Percent, {333, 750}, kPhoto, "33", "100"},
      {"percent tie rounds up", MeasureUnit::Percent, {125, 750}, PictureGeometry{1000, 1000, 300, 300}, "13", "75"},
      {"cm", MeasureUnit::Cm, {1200, 600}, kPhoto, "10.16", "5.08"},
      {"inches", MeasureUnit::Inches, {1200, 600}, PictureGeometry{1000, 750, 300, 150}, "4.00", "4.00"},
      {"negative cm", MeasureUnit::Cm, {-1200, 0}, kPhoto, "-10.16", "0.00"},
      {"percent of an empty picture", MeasureUnit::Percent, {10, 10}, PictureGeometry{0, 0, 300, 300}, "0", "0"},
      {"0 dpi shows as 300", MeasureUnit::Inches, {600, 300}, PictureGeometry{1000, 750, 0, 0}, "2.00", "1.00"},
  };
  for (const auto& c : cases) {
    const BoxValues values = BoxValuesForTarget(c.unit, c.target, c.picture);
    const int decimals = DecimalsForUnit(c.unit);
    EXPECT_EQ(FormatBoxValue(values.width, decimals), c.width) << c.name;
    EXPECT_EQ(FormatBoxValue(values.height, decimals), c.height) << c.name;
  }
}

TEST(SizeModel, ShownTargetRecommitsAsTheWorkedExamplesSay) {
  // 1200 px shows as 10.16 cm and recommits to 1199; 333 px shows as 33 %
  // and recommits to 330.
  const BoxValues cm = BoxValuesForTarget(MeasureUnit::Cm, {1200, 900}, kPhoto);
  // The height loses a pixel too: 900 px shows as 7.62 cm and comes back as 899.
  EXPECT_EQ(CommitShown(MeasureUnit::Cm, false, cm.width, cm.height, kPhoto).target, (PixelSize{1199, 899}));
  const BoxValues pct = BoxValuesForTarget(MeasureUnit::Percent, {333, 750}, kPhoto);
  // 750 of 750 px is exactly 100 %, so the height survives the trip that costs the width three
  // pixels.
  EXPECT_EQ(CommitShown(MeasureUnit::Percent, false, pct.width, pct.height, kPhoto).target, (PixelSize{330, 750}));
}

// CommitHeightBox writes through its last argument and reports whether it did. 70 % of 750 gives
// 525 here, as in an unlocked commit, not the 524 that the locked ratio produces.
TEST(SizeModel, HeightCommitSetsTheHeightAlone) {
  std::int32_t height = 123;
  ASSERT_TRUE(CommitHeightBox(MeasureUnit::Percent, 70, kPhoto, height));
  EXPECT_EQ(height, 525);
  ASSERT_TRUE(CommitHeightBox(MeasureUnit::Cm, 10.16, kPhoto, height));
  EXPECT_EQ(height, 1199);
  // Reset to a number the earlier commits did not produce, so a write by the refused call would
  // show.
  height = 123;
  EXPECT_FALSE(CommitHeightBox(MeasureUnit::Pixels, 70, PictureGeometry{}, height));
  EXPECT_EQ(height, 123);
}

}  // namespace
}  // namespace vorn
