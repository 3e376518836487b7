// The area path's walk worked out once: the vertical steps of every
// destination row and the horizontal segments of every row, with the values
// they carry. Shared by the extended-precision rows and the exact rows.
#pragma once

#include <vector>

#include "engine/area/area_arithmetic.h"
#include "engine/area/area_values.h"

namespace vorn {

struct VerticalStep {
  int row;
  double G;
  double I;
  CubicWeights down;  // at G
};

struct HorizontalSegment {
  double width;
  double L;
  int column;
  AreaColumns offsets;  // channel 0; add the channel
  CubicWeights across;  // at L
};

struct AreaPlan {
  int sw, sh, dw, dh;
  double sx, sy;
  AreaMode mode;
  bool bicubic;  // the cubic weights of steps and segments are set only then
  std::vector<VerticalStep> steps;
  std::vector<int> firstStep;  // per destination row, plus one past the end
  std::vector<HorizontalSegment> segments;
};

// Sizes, ratios, mode, steps and segments for resampling sw x sh to dw x dh.
AreaPlan PlanArea(int sw, int sh, int dw, int dh, bool bicubic);

}  // namespace vorn
