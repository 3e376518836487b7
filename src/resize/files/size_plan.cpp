/*
 * Turns a size rule and a picture's geometry into the size to resample to and, for Fill, a crop.
 * PlanSize picks a helper by the rule's kind, then applies the no-enlarge limit to its result.
 * Fit, Fill and the edge rules end in Proportional, which rounds through RoundedRatio in 64-bit
 * integers, so no floating-point error enters the side worked out there.
 */
#include "resize/files/size_plan.h"

#include <algorithm>
#include <cstdint>

namespace vorn {
namespace {

// A very flat picture can round to 0 on its short side: 6000x2 to a width of 1000 gives 0.33, held
// to 1.
int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, 1, INT32_MAX)); }

// The size with `fixed` pixels on the side that `widthDrives` names and the
// other side in proportion.
PixelSize Proportional(const PictureGeometry& source, bool widthDrives, int fixed) {
  if (widthDrives) return {fixed, ClampToInt(RoundedRatio(source.height, fixed, source.width))};
  return {ClampToInt(RoundedRatio(source.width, fixed, source.height)), fixed};
}

int SidePixels(const SideLength& side, int sourcePixels, std::uint16_t resolution) {
  return BoxValueToPixels(side.unit, side.value, sourcePixels, resolution);
}

// The window's pair: each side converted on its own, then the resampler's
// reading (0 keeps the side, -1 follows the aspect ratio).
PixelSize SidesSize(const SizeRule& rule, const PictureGeometry& source) {
  const int width = rule.width.given ? SidePixels(rule.width, source.width, source.xResolution) : 0;
  const int height = rule.height.given ? SidePixels(rule.height, source.height, source.yResolution) : 0;
  TargetSize target;
  if (!ComputeTargetSize(source.width, source.height, width, height, target)) return {source.width, source.height};
  return {target.width, target.height};
}

// A box side in pixels; 0 when the side is not given (no limit).
int BoxSide(const SideLength& side, int sourcePixels, std::uint16_t resolution) {
  // A given side that converts to 0 or less becomes 1, since FitSize would read 0 as no limit.
  return side.given ? std::max(1, SidePixels(side, sourcePixels, resolution)) : 0;
}

// A 6000x4000 picture in a 1000x1000 box compares 1000 * 4000 with 1000 * 6000: the width drives
// and the result is 1000x667.
PixelSize FitSize(const SizeRule& rule, const PictureGeometry& source) {
  const long long boxW = BoxSide(rule.width, source.width, source.xResolution);
  const long long boxH = BoxSide(rule.height, source.height, source.yResolution);
  // The box side that binds first drives: compare boxW / w with boxH / h.
  const bool widthDrives = boxH == 0 || (boxW != 0 && boxW * source.height <= boxH * source.width);
  return Proportional(source, widthDrives, static_cast<int>(widthDrives ? boxW : boxH));
}

PixelSize FillSize(const SizeRule& rule, const PictureGeometry& source, PixelSize& box) {
  box = {BoxSide(rule.width, source.width, source.xResolution),
         BoxSide(rule.height, source.height, source.yResolution)};
  // The reverse of FitSize's test: the side needing the larger scale drives, so the other one
  // covers the box. 6000x4000 filling 1000x1000 is driven by its height and becomes 1500x1000.
  const bool widthDrives =
      static_cast<long long>(box.width) * source.height >= static_cast<long long>(box.height) * source.width;
  return Proportional(source, widthDrives, widthDrives ? box.width : box.height);
}

PixelSize EdgeSize(const PictureGeometry& source, int edge, bool longEdge) {
  // A square counts as landscape; its two sides come out equal whichever one drives.
  const bool landscape = source.width >= source.height;
  return Proportional(source, landscape == longEdge, edge);
}

PixelSize ScaleSize(const SizeRule& rule, const PictureGeometry& source) {
  return {std::max(1, BoxValueToPixels(MeasureUnit::Percent, rule.percent, source.width, source.xResolution)),
          std::max(1, BoxValueToPixels(MeasureUnit::Percent, rule.percent, source.height, source.yResolution))};
}

}  // namespace

long long RoundedRatio(long long a, long long b, long long d) {
  const long long product = a * b;
  long long quotient = product / d;
  // Comparing twice the remainder with d finds the half without fractions: 5 / 2 stays at the even
  // 2, 7 / 2 goes from 3 up to 4. The product must not be negative, as the remainder would then be
  // too.
  const long long twiceRest = 2 * (product % d);
  if (twiceRest > d || (twiceRest == d && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

SizePlan PlanSize(const SizeRule& rule, const PictureGeometry& source, bool noEnlarge) {
  SizePlan plan;
  // An empty picture keeps its size; the ratios would divide by zero.
  if (source.width <= 0 || source.height <= 0) {
    plan.resample = {source.width, source.height};
    return plan;
  }
  PixelSize box;
  switch (rule.kind) {
    case SizeRuleKind::Sides: plan.resample = SidesSize(rule, source); break;
    case SizeRuleKind::Fit: plan.resample = FitSize(rule, source); break;
    case SizeRuleKind::Fill:
      plan.resample = FillSize(rule, source, box);
      plan.crop = box;
      break;
    case SizeRuleKind::LongEdge: plan.resample = EdgeSize(source, rule.edge, true); break;
    case SizeRuleKind::ShortEdge: plan.resample = EdgeSize(source, rule.edge, false); break;
    case SizeRuleKind::Scale: plan.resample = ScaleSize(rule, source); break;
  }
  plan.enlarges = plan.resample.width > source.width || plan.resample.height > source.height;
  if (noEnlarge && plan.enlarges) {
    plan.resample = {source.width, source.height};
    plan.enlarges = false;
    plan.keptOwnSize = true;
    // A 600x400 picture told to fill 800x300 stays 600x400 and is cropped to 600x300.
    if (plan.crop) plan.crop = PixelSize{std::min(box.width, source.width), std::min(box.height, source.height)};
  }
  return plan;
}

}  // namespace vorn
