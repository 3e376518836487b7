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

#include <algorithm>

#include "engine/area/area_plan.h"
#include "engine/area/recent_values.h"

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

// The same analysis in parts, one per axis, for setups that work out the
// two axes on two threads.
struct AxisSpan {
  int weightBits = 0;            // of the widths (heights); -1: no short binary fraction
  long double largestTotal = 0;  // of one destination line's widths (heights)
  int valueBits = 0;             // of the interpolation weights along the axis
  long double spread = 1;        // how far those weights reach past the values
};
AxisSpan ColumnSpan(const AreaPlan& plan, bool bicubic);
AxisSpan RowSpan(const AreaPlan& plan, bool bicubic);
AreaExactness CombineSpans(const AreaPlan& plan, bool bicubic, double factor, const AxisSpan& columns,
                           const AxisSpan& rows);

// Binary digits after the point that x needs; -1 when x is not a finite
// double.
int FractionBits(long double x);
int FractionBits(double x);

// FractionBits for a run of values that mostly repeats: each value that is
// not one of the last two is looked at once.
class RepeatedFractionBits {
 public:
  int operator()(long double x) {
    if (const int* bits = recent_.Find(x)) return *bits;
    const int bits = FractionBits(x);
    recent_.Remember(x, bits);
    return bits;
  }

 private:
  RecentValues<long double, int> recent_;
};

// The fraction bits a whole run of doubles needs: the most any one needs,
// or -1 once one is no short binary fraction. A double's bits are read
// directly, so no memo is needed.
class RunFractionBits {
 public:
  void Add(double x) {
    const int b = FractionBits(x);
    bits_ = (b < 0 || bits_ < 0) ? -1 : std::max(bits_, b);
  }
  int Bits() const { return bits_; }

 private:
  int bits_ = 0;
};

// Does the linear form (bilinear, or either filter averaging only) apply?
// Bicubic with interpolation is handled only when it interpolates both ways.
bool AreaIsLinear(const AreaPlan& plan, bool bicubic);

}  // namespace vorn
