/*
 * Checks the arithmetic that turns a size rule and a source's dimensions into pixel sizes, and the
 * parsers that read sizes from option text. Small helpers build a SizeRule from short text,
 * PlanSize combines it with a PictureGeometry (width, height and the two resolutions), and the
 * resulting plan holds the size to resample to and, for fill, a crop. One test compares a table of
 * exact results, one sweeps many shapes for general properties, and one feeds the parsers
 * malformed text. No picture is decoded.
 */
#include "cli/size_rule.h"

#include <gtest/gtest.h>

#include "cli/arg_parser.h"

namespace vorn::cli {
namespace {

// The second argument takes the place of the option name that real callers pass, such as -W.
SideLength Side(const std::string& text) { return ParseSideLength(text, "test"); }

// ParseBox writes both sides through its reference arguments. A box may leave one side open, as in
// 800x or x600, and that side then follows the proportions.
SizeRule Box(SizeRuleKind kind, const std::string& box) {
  SizeRule rule;
  rule.kind = kind;
  ParseBox(box, "test", rule.width, rule.height);
  return rule;
}

// Sets the number directly, so no text is parsed here; ParseEdge has its own checks in the last
// test.
SizeRule Edge(SizeRuleKind kind, int edge) {
  SizeRule rule;
  rule.kind = kind;
  rule.edge = edge;
  return rule;
}

SizeRule Scale(double percent) {
  SizeRule rule;
  rule.kind = SizeRuleKind::Scale;
  rule.percent = percent;
  return rule;
}

// Leaves kind at its default, which is the rule for separate width and height. An empty string
// leaves that side at its default too, and with both empty the source size comes out unchanged.
SizeRule Sides(const std::string& width, const std::string& height) {
  SizeRule rule;
  if (!width.empty()) rule.width = Side(width);
  if (!height.empty()) rule.height = Side(height);
  return rule;
}

TEST(SizeRule, EachRuleAndItsRounding) {
  struct Case {
    const char* what;
    SizeRule rule;
    PictureGeometry source;
    bool noEnlarge;
    PixelSize resample;
    // Empty when the plan is expected to have no crop at all, which differs from a crop to the
    // full size.
    std::optional<PixelSize> crop;
  };
  const PictureGeometry photo{6000, 4000, 300, 300};
  const PictureGeometry portrait{4000, 6000, 300, 300};
  // Fit takes the smaller of the two scales: 800/6000 is less than 600/4000, so the photo becomes
  // 800 wide and 533.33 rounds to 533. Fill takes the larger: 256/4000 gives 384x256, then a crop
  // to 256x256. With enlarging held back, a 200x80 source in a 100x100 box stays as it is and the
  // crop takes the smaller side each way, 100x80. For plain sides, 0 keeps the source's side and
  // -1 follows the other one.
  const Case cases[] = {
      // 666.67 rounds to 667; the named side is exact
      {"3:2 long edge", Edge(SizeRuleKind::LongEdge, 1000), photo, false, {1000, 667}, {}},
      {"2:3 long edge", Edge(SizeRuleKind::LongEdge, 1000), portrait, false, {667, 1000}, {}},
      {"square long edge", Edge(SizeRuleKind::LongEdge, 100), {300, 300, 72, 72}, false, {100, 100}, {}},
      // exact halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4
      {"half down to even", Edge(SizeRuleKind::LongEdge, 5), {10, 5, 72, 72}, false, {5, 2}, {}},
      {"half up to even", Edge(SizeRuleKind::LongEdge, 5), {10, 7, 72, 72}, false, {5, 4}, {}},
      {"never below 1", Edge(SizeRuleKind::LongEdge, 3), {600, 1, 72, 72}, false, {3, 1}, {}},
      {"short edge", Edge(SizeRuleKind::ShortEdge, 500), photo, false, {750, 500}, {}},
      {"short edge portrait", Edge(SizeRuleKind::ShortEdge, 500), portrait, false, {500, 750}, {}},
      {"fit, width binds", Box(SizeRuleKind::Fit, "800x600"), photo, false, {800, 533}, {}},
      {"fit, height binds", Box(SizeRuleKind::Fit, "800x600"), portrait, false, {400, 600}, {}},
      {"fit, width only", Box(SizeRuleKind::Fit, "800x"), portrait, false, {800, 1200}, {}},
      {"fit, height only", Box(SizeRuleKind::Fit, "x600"), photo, false, {900, 600}, {}},
      {"fit in cm at 300 dpi", Box(SizeRuleKind::Fit, "10.16cmx10.16cm"), photo, false, {1199, 799}, {}},
      {"fill landscape", Box(SizeRuleKind::Fill, "256x256"), photo, false, {384, 256}, PixelSize{256, 256}},
      {"fill portrait", Box(SizeRuleKind::Fill, "256x256"), portrait, false, {256, 384}, PixelSize{256, 256}},
      {"fill wide box", Box(SizeRuleKind::Fill, "300x100"), photo, false, {300, 200}, PixelSize{300, 100}},
      // percentages truncate like the Resize page: 500.5 -> 500
      {"scale", Scale(50), {1001, 750, 72, 72}, false, {500, 375}, {}},
      {"scale never below 1", Scale(1), {50, 50, 72, 72}, false, {1, 1}, {}},
      // -W/-H: units through the Resize page's conversions, then the
      // resampler's reading of 0 and -1
      // 10.16 cm is 1199 pixels, and the resampler's -1 truncates 599.5
      {"cm at 300 dpi", Sides("10.16cm", "-1"), {2400, 1200, 300, 300}, false, {1199, 599}, {}},
      {"inches", Sides("4in", "0"), {2400, 1200, 300, 300}, false, {1200, 1200}, {}},
      {"percent truncates", Sides("50%", "50%"), {1001, 751, 72, 72}, false, {500, 375}, {}},
      {"aspect from height", Sides("-1", "15"), {40, 30, 72, 72}, false, {20, 15}, {}},
      {"nothing given", Sides("", ""), {40, 30, 72, 72}, false, {40, 30}, {}},
      // --no-enlarge: a source inside the target keeps its own size
      {"small, held", Edge(SizeRuleKind::LongEdge, 1000), {800, 600, 72, 72}, true, {800, 600}, {}},
      {"small, enlarged", Edge(SizeRuleKind::LongEdge, 1000), {800, 600, 72, 72}, false, {1000, 750}, {}},
      {"exactly the edge", Edge(SizeRuleKind::LongEdge, 800), {800, 600, 72, 72}, true, {800, 600}, {}},
      {"large, shrunk", Edge(SizeRuleKind::LongEdge, 1000), photo, true, {1000, 667}, {}},
      {"fill, small, cropped to the box where it reaches",
       Box(SizeRuleKind::Fill, "100x100"),
       {200, 80, 72, 72},
       true,
       {200, 80},
       PixelSize{100, 80}},
      {"sides, held", Sides("50", "-1"), {40, 30, 72, 72}, true, {40, 30}, {}},
  };
  for (const Case& c : cases) {
    const SizePlan plan = PlanSize(c.rule, c.source, c.noEnlarge);
    EXPECT_EQ(plan.resample.width, c.resample.width) << c.what;
    EXPECT_EQ(plan.resample.height, c.resample.height) << c.what;
    // A crop on one side only is reported here; the sizes below are read only when both exist.
    EXPECT_EQ(plan.crop.has_value(), c.crop.has_value()) << c.what;
    if (plan.crop && c.crop) {
      EXPECT_EQ(plan.crop->width, c.crop->width) << c.what;
      EXPECT_EQ(plan.crop->height, c.crop->height) << c.what;
    }
  }
}

// Over many shapes: fit stays inside the box touching one side, fill covers
// it touching one side, and the free side is within half a pixel of the
// exact proportion.
TEST(SizeRule, FitStaysInsideAndFillCoversForEveryShape) {
  // 21 widths, 16 heights and 4 boxes make 1344 shapes, from 1:61 to 61:1, and include sources
  // both smaller and larger than the boxes.
  for (int w = 1; w <= 61; w += 3) {
    for (int h = 1; h <= 61; h += 4) {
      for (const char* box : {"17x17", "40x9", "5x33", "64x48"}) {
        const PictureGeometry source{w, h, 72, 72};
        // Enlarging is allowed for both plans; with it held back, a small source could not reach
        // the box and the checks for touching a side would fail.
        const SizePlan fit = PlanSize(Box(SizeRuleKind::Fit, box), source, false);
        const SizePlan fill = PlanSize(Box(SizeRuleKind::Fill, box), source, false);
        // Parsed once more just to read the box's sides as numbers, so the limits come from the
        // same text as the rules.
        const SizeRule boxRule = Box(SizeRuleKind::Fit, box);
        const int bw = static_cast<int>(boxRule.width.value);
        const int bh = static_cast<int>(boxRule.height.value);
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " in " + box;
        EXPECT_TRUE(fit.resample.width <= bw && fit.resample.height <= bh) << what;
        EXPECT_TRUE(fit.resample.width == bw || fit.resample.height == bh) << what;
        EXPECT_TRUE(fill.resample.width >= bw && fill.resample.height >= bh) << what;
        EXPECT_TRUE(fill.resample.width == bw || fill.resample.height == bh) << what;
        // The free side is the nearest whole pixel to the proportion.
        const auto proportional = [&](PixelSize r) {
          // Which side the box fixed is not known here, so one direction within half a pixel is
          // enough. A 4x5 source fitted into 17x17 gives 14x17: from the height the width should
          // be 13.6, which is 0.4 away.
          const double fromWidth = static_cast<double>(r.width) * h / w;
          const double fromHeight = static_cast<double>(r.height) * w / h;
          // The 1e-9 absorbs floating-point error at exact halves. Sides of 1 are let through
          // because they may have been raised: 61x1 in a 5x33 box would be 0.08 high, far more
          // than half a pixel from 1.
          return std::abs(r.height - fromWidth) <= 0.5 + 1e-9 || std::abs(r.width - fromHeight) <= 0.5 + 1e-9 ||
                 r.width == 1 || r.height == 1;
        };
        EXPECT_TRUE(proportional(fit.resample)) << what;
        EXPECT_TRUE(proportional(fill.resample)) << what;
      }
    }
  }
}

TEST(SizeRule, MalformedSizesAreUsageErrors) {
  SideLength w, h;
  // A box needs exactly one x and at least one side, and its sides must be positive, whereas a
  // single side length accepts -1, as the end of this test shows.
  for (const char* bad : {"x", "800", "800x600x2", "axb", "0x10", "-5x10", "10pcx5"}) {
    EXPECT_THROW(ParseBox(bad, "--fit", w, h), UsageError) << bad;
  }
  // A fraction needs a unit: 12.5 alone is refused while 10.16cm is accepted. No space may stand
  // before the unit.
  for (const char* bad : {"", "12.5", "10 cm", "cm", "4inch"}) {
    EXPECT_THROW(ParseSideLength(bad, "-W"), UsageError) << bad;
  }
  EXPECT_THROW(ParseEdge("0", "--long-edge"), UsageError);
  EXPECT_THROW(ParseEdge("-3", "--long-edge"), UsageError);
  EXPECT_THROW(ParsePercent("0%", "--scale"), UsageError);
  // 12.5 has an exact binary form, so comparing doubles for equality works here.
  EXPECT_EQ(ParsePercent("12.5%", "--scale"), 12.5);
  EXPECT_EQ(Side("10.16cm").unit, MeasureUnit::Cm);
  EXPECT_EQ(Side("4in").unit, MeasureUnit::Inches);
  EXPECT_EQ(Side("-1").value, -1);
}

}  // namespace
}  // namespace vorn::cli
