// How a resize of files (`vorn resize`, the batch window) turns a picture's
// size into the size it writes. One rule per output: the window's -W/-H pair (pixels, percent, centimetres or
// inches, converted exactly as the Resize page converts them), a box to fit
// inside or to cover and crop to, a long or short edge, or a scale.
//
// Rounding, the same in every rule that keeps the aspect ratio: the side the
// rule names is exact and the other side is the nearest whole pixel (halves
// to even), never below 1. A 3:2 picture of 6000x4000 to a long edge of 1000
// becomes 1000x667 (666.67 rounds up); truncating would make every such
// picture a little wider than it is. Percentages and physical units of
// -W/-H and --scale truncate, as the Resize page does.
#pragma once

#include <optional>
#include <string>

#include "resize/units/size_model.h"

namespace vorn {

// A side of -W/-H or of a box: a number in a unit ("640", "50%", "10.16cm",
// "4in"); empty when not given.
struct SideLength {
  double value = 0;
  MeasureUnit unit = MeasureUnit::Pixels;
  bool given = false;
  std::string text;  // as typed, for folder names
};

enum class SizeRuleKind { Sides, Fit, Fill, LongEdge, ShortEdge, Scale };

struct SizeRule {
  SizeRuleKind kind = SizeRuleKind::Sides;
  SideLength width, height;  // Sides, Fit and Fill
  int edge = 0;              // LongEdge, ShortEdge
  double percent = 100;      // Scale
  std::string label;         // names the rule in folder names and reports
};

// What a rule does to one picture: resample to `resample`, then (Fill)
// centre-crop to `crop`. `enlarges` says whether any side grows.
struct SizePlan {
  PixelSize resample;
  std::optional<PixelSize> crop;
  bool enlarges = false;
  bool keptOwnSize = false;  // --no-enlarge held the picture at its own size
  PixelSize Written() const { return crop ? *crop : resample; }
};

// The plan for a picture of `source` (already turned upright). Sides keeps
// the resampler's own reading of the pair (0 keeps a side, a negative side
// follows the aspect ratio) and resolves it here so that the plan states
// the size written. With `noEnlarge`, a rule that would grow either side
// keeps the picture's own size (Fill then crops to the box as far as the
// picture reaches).
SizePlan PlanSize(const SizeRule& rule, const PictureGeometry& source, bool noEnlarge);

// The nearest whole number to a * b / d (halves to even); d > 0.
long long RoundedRatio(long long a, long long b, long long d);

}  // namespace vorn
