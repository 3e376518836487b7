#include "engine/area/area_exactness.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vorn {
namespace {

constexpr int kFloatDigits = 24;
constexpr int kDoubleDigits = 53;

// Bits of the integer part: bound < 2^result.
int MagnitudeBits(long double bound) {
  int bits = 0;
  while (std::ldexp(1.0L, bits) <= bound) ++bits;
  return bits;
}

int SignificantBits(double x) {
  if (x == 0.0) return 0;
  int exponent;
  const auto digits = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(x), &exponent), kDoubleDigits));
  return kDoubleDigits - std::countr_zero(digits);
}

// Fraction bits and the largest |w0|+|w1|+|w2|+|w3| of a set of cubic
// weight quadruples; fraction -1 when one is not a double.
struct CubicSpan {
  int fraction = 0;
  long double spread = 0;
  RepeatedFractionBits bits[4];
  void Add(const CubicWeights& w) {
    int k = 0;
    for (long double v : {w.near0, w.near1, w.far2, w.far0}) {
      const int f = bits[k++](v);
      fraction = (f < 0 || fraction < 0) ? -1 : std::max(fraction, f);
    }
    spread = std::max(spread, std::fabs(w.near0) + std::fabs(w.near1) + std::fabs(w.far2) + std::fabs(w.far0));
  }
};

// Fraction bits of a set of values and of one minus each, and the largest
// |1 - v| + |v| (how far a two-point interpolation can reach past its ends).
struct LinearSpan {
  int fraction = 0;
  long double spread = 1;
  RecentValues<double, bool> recent;  // positions repeat every few pixels
  void Add(double v) {
    if (recent.Find(v)) return;
    recent.Remember(v, true);
    for (long double u : {static_cast<long double>(v), 1 - static_cast<long double>(v)}) {
      const int f = FractionBits(u);
      fraction = (f < 0 || fraction < 0) ? -1 : std::max(fraction, f);
    }
    spread = std::max(spread, std::fabs(1 - static_cast<long double>(v)) + std::fabs(static_cast<long double>(v)));
  }
};

struct Budget {
  int fraction = 0;         // of every accumulated sum
  long double largest = 0;  // magnitude any sum can reach
  int extraDigits = 0;      // needed beyond those by the cubic's partial sums
  bool possible = true;

  void AddFraction(int f) {
    if (f < 0) possible = false;
    fraction += std::max(f, 0);
  }
  bool FitsIn(int digits) const {
    return possible && MagnitudeBits(largest) + fraction <= digits && extraDigits <= digits;
  }
};

int MaxFraction(int a, int b) { return (a < 0 || b < 0) ? -1 : std::max(a, b); }

// Adds one weight of a line; lines come in order, each finished by the
// next one's first weight or by Largest().
class LineTotals {
 public:
  void Add(int line, long double weight) {
    if (line != line_) {
      largest_ = std::max(largest_, total_);
      total_ = 0;
      line_ = line;
    }
    total_ += std::fabs(weight);
  }
  long double Largest() const { return std::max(largest_, total_); }

 private:
  int line_ = -1;
  long double total_ = 0, largest_ = 0;
};

// The interpolation weights along one axis: the positions where it
// interpolates linearly, or the cubic's weights.
template <typename Entry>
void AddValues(const AreaPlan& plan, bool bicubic, bool interpolates, const std::vector<Entry>& entries,
               double Entry::*position, CubicWeights Entry::*cubic, AxisSpan& span) {
  if (!bicubic) {
    if (!interpolates) return;
    LinearSpan values;
    for (const Entry& e : entries) values.Add(e.*position);
    span.valueBits = values.fraction;
    span.spread = values.spread;
  } else if (plan.mode != AreaMode::AverageOnly) {
    // The weights are the cubic's at the position, so a position seen just
    // before adds nothing new.
    CubicSpan values;
    RecentValues<double, bool> positions;
    for (const Entry& e : entries) {
      if (positions.Find(e.*position)) continue;
      positions.Remember(e.*position, true);
      values.Add(e.*cubic);
    }
    span.valueBits = values.fraction;
    span.spread = values.spread;
  }
}

}  // namespace

AxisSpan ColumnSpan(const AreaPlan& plan, bool bicubic) {
  AxisSpan span;
  RepeatedFractionBits widthFraction;
  LineTotals totals;
  for (const HorizontalSegment& seg : plan.segments) {
    span.weightBits = MaxFraction(span.weightBits, widthFraction(seg.width));
    totals.Add(seg.column, seg.width);
  }
  span.largestTotal = totals.Largest();
  AddValues(plan, bicubic, plan.mode == AreaMode::Both || plan.mode == AreaMode::Horizontal, plan.segments,
            &HorizontalSegment::L, &HorizontalSegment::across, span);
  return span;
}

AxisSpan RowSpan(const AreaPlan& plan, bool bicubic) {
  AxisSpan span;
  RepeatedFractionBits heightFraction;
  LineTotals totals;
  for (int y = 0; y < plan.dh; ++y) {
    for (int s = plan.firstStep[size_t(y)]; s < plan.firstStep[size_t(y) + 1]; ++s) {
      span.weightBits = MaxFraction(span.weightBits, heightFraction(plan.steps[size_t(s)].I));
      totals.Add(y, plan.steps[size_t(s)].I);
    }
  }
  span.largestTotal = totals.Largest();
  AddValues(plan, bicubic, plan.mode == AreaMode::Both || plan.mode == AreaMode::Vertical, plan.steps, &VerticalStep::G,
            &VerticalStep::down, span);
  return span;
}

AreaExactness CombineSpans(const AreaPlan& plan, bool bicubic, double factor, const AxisSpan& columns,
                           const AxisSpan& rows) {
  if (!AreaIsLinear(plan, bicubic) && plan.mode != AreaMode::Both) return {};
  Budget budget;
  budget.AddFraction(columns.weightBits);
  budget.AddFraction(rows.weightBits);
  long double value = 255;
  if (!bicubic) {
    budget.AddFraction(columns.valueBits);
    budget.AddFraction(rows.valueBits);
    value = 255 * columns.spread * rows.spread;
  } else if (plan.mode != AreaMode::AverageOnly) {
    // Cubic partial sums, clamped to 0..255 at the end; across, the values
    // are truncated to whole numbers before the cubic down.
    if (columns.valueBits < 0 || rows.valueBits < 0) return {};
    budget.extraDigits = std::max(MagnitudeBits(255 * columns.spread) + columns.valueBits,
                                  MagnitudeBits(255 * rows.spread) + rows.valueBits);
    budget.AddFraction(rows.valueBits);
  }
  budget.largest = value * columns.largestTotal * rows.largestTotal;
  AreaExactness result;
  if (budget.FitsIn(kFloatDigits)) {
    result.type = ExactType::Float;
  } else if (budget.FitsIn(kDoubleDigits)) {
    result.type = ExactType::Double;
  } else {
    return {};
  }
  result.scaleExact = MagnitudeBits(budget.largest) + budget.fraction + SignificantBits(factor) <= kDoubleDigits;
  result.scaleFitsInt = budget.largest * std::fabs(factor) < 0x1p31L;
  return result;
}

int FractionBits(long double x) {
  const auto d = static_cast<double>(x);
  if (static_cast<long double>(d) != x) return -1;
  return FractionBits(d);
}

int FractionBits(double d) {
  if (!std::isfinite(d)) return -1;
  if (d == 0.0) return 0;
  // d = significand x 2^exponent, read straight from its bits.
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  return std::max(0, -(exponent + std::countr_zero(significand)));
}

bool AreaIsLinear(const AreaPlan& plan, bool bicubic) { return !bicubic || plan.mode == AreaMode::AverageOnly; }

AreaExactness AnalyseAreaExactness(const AreaPlan& plan, bool bicubic, double factor) {
  if (!AreaIsLinear(plan, bicubic) && plan.mode != AreaMode::Both) return {};
  return CombineSpans(plan, bicubic, factor, ColumnSpan(plan, bicubic), RowSpan(plan, bicubic));
}

}  // namespace vorn
