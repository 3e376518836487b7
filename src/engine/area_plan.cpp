#include "engine/area_plan.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/helper_threads.h"
#include "engine/recent_values.h"

namespace vorn {
namespace {

// The cubic's weights at a position, each position that is not one of the
// last two worked out once.
class CubicWeightsMemo {
 public:
  CubicWeights At(double t) {
    if (const CubicWeights* weights = recent_.Find(t)) return *weights;
    const CubicWeights weights = CubicWeightsAt(t);
    recent_.Remember(t, weights);
    return weights;
  }

 private:
  RecentValues<double, CubicWeights> recent_;
};

// Steps and segments are planned side by side: each is built in vectors of
// its own and moved into the plan at the end, since the plan's vectors
// share cache lines that two threads would otherwise pass back and forth
// on every entry.
void PlanVerticalSteps(AreaPlan& plan) {
  std::vector<VerticalStep> steps;
  std::vector<int> firstStep;
  // Every step ends at a source or a destination row.
  steps.reserve(static_cast<size_t>(plan.sh) + static_cast<size_t>(plan.dh));
  firstStep.reserve(static_cast<size_t>(plan.dh) + 1);
  firstStep.push_back(0);
  int j = 0;
  double B = 0.0, C = 0.0;
  CubicWeightsMemo cubic;
  while (static_cast<int>(firstStep.size()) <= plan.dh) {
    const bool complete = EndsAtDestination(j, C, plan.sy) || j >= plan.sh - 1;
    double G = 1.0, I;
    if (complete) {
      C = static_cast<double>(static_cast<long double>(C) + plan.sy);
      G = static_cast<double>(static_cast<long double>(C) - j);
      I = static_cast<double>(static_cast<long double>(C) - B);
    } else {
      I = static_cast<double>(static_cast<long double>(j) + 1 - B);
    }
    B = static_cast<double>(static_cast<long double>(B) + I);
    steps.push_back({j, G, I, plan.bicubic ? cubic.At(G) : CubicWeights{}});
    if (complete) {
      firstStep.push_back(static_cast<int>(steps.size()));
    } else {
      ++j;
    }
  }
  plan.steps = std::move(steps);
  plan.firstStep = std::move(firstStep);
}

void PlanSegments(AreaPlan& plan) {
  const std::vector<double> table = BuildSegmentTable(plan.sw, plan.dw, plan.sx);
  std::vector<HorizontalSegment> segments;
  // Every segment ends at a source or a destination column.
  segments.reserve(static_cast<size_t>(plan.sw) + static_cast<size_t>(plan.dw));
  double J = 0.0;
  CubicWeightsMemo cubic;
  int t = 0;
  std::size_t k = 0;
  int d = 0;
  while (d < plan.dw) {
    const bool atBoundary = EndsAtDestination(t, J, plan.sx) || t >= plan.sw - 1;
    double L = 1.0;
    if (atBoundary) {
      J = static_cast<double>(static_cast<long double>(J) + plan.sx);
      L = static_cast<double>(static_cast<long double>(J) - t);
    }
    segments.push_back({table[k++], L, d, AreaColumnsFor(t, plan.sw, 0), plan.bicubic ? cubic.At(L) : CubicWeights{}});
    if (atBoundary) {
      ++d;
    } else {
      ++t;
    }
  }
  plan.segments = std::move(segments);
}

}  // namespace

AreaPlan PlanArea(int sw, int sh, int dw, int dh, bool bicubic) {
  AreaPlan plan;
  plan.sw = sw, plan.sh = sh, plan.dw = dw, plan.dh = dh;
  plan.bicubic = bicubic;
  plan.sx = static_cast<double>(static_cast<long double>(sw) / dw);
  plan.sy = static_cast<double>(static_cast<long double>(sh) / dh);
  plan.mode = AreaModeFor(plan.sx, plan.sy);
  RunSideBySide(
      SideBySidePays(static_cast<long long>(sw) + dw + sh + dh), [&plan] { PlanSegments(plan); },
      [&plan] { PlanVerticalSteps(plan); });
  return plan;
}

}  // namespace vorn
