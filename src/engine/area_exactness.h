// When is the area path's extended-precision arithmetic exact in float or
// double? Every value it forms is a sum of products of bytes with the
// plan's weights (segment widths, step heights, the interpolation
// positions and the cubic weights). When those weights are short binary
// fractions (halves, quarters, eighths: ratios such as 2, 4, 1/2 or 3.125)
// every partial sum fits a float's or a double's significand, nothing is
// ever rounded, and the results are the same in any order and any
// precision. The plan is checked once, from the weights and the largest
// magnitude a sum can reach.
#pragma once

#include "engine/area_plan.h"

namespace vorn {

enum class ExactType { None, Float, Double };

struct AreaExactness {
  ExactType type = ExactType::None;
  // Is accumulator x factor exact in double, so truncating it needs no
  // look at the extended product?
  bool scaleExact = false;
  // Does every scaled value fit an int, so truncation may go through one?
  bool scaleFitsInt = false;
};

AreaExactness AnalyseAreaExactness(const AreaPlan& plan, bool bicubic, double factor);

// Binary digits after the point that x needs; -1 when x is not a finite
// double.
int FractionBits(long double x);

// Does the linear form (bilinear, or either filter averaging only) apply?
// Bicubic with interpolation is handled only when it interpolates both ways.
bool AreaIsLinear(const AreaPlan& plan, bool bicubic);

}  // namespace vorn
