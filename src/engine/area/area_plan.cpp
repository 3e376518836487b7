#include "engine/area/area_plan.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/area/recent_values.h"
#include "engine/threads/helper_threads.h"

namespace vorn {
namespace {

// Fills in the cubic's weights at positions, each position that is not one
// of the last two worked out once. The weights are copied as bytes: the
// compiler otherwise moves extended values one at a time through the x87
// stack, which took a good part of the planning time.
class CubicWeightsMemo {
 public:
  explicit CubicWeightsMemo(bool bicubic) : bicubic_(bicubic) {}

  // Leaves the zero weights of a plan that does not use them.
  void Fill(double t, CubicWeights& weights) {
    if (!bicubic_) return;
    if (const CubicWeights* known = recent_.Find(t)) {
      std::memcpy(&weights, known, sizeof weights);
      return;
    }
    const CubicWeights fresh = CubicWeightsAt(t);
    recent_.Remember(t, fresh);
    std::memcpy(&weights, &fresh, sizeof weights);
  }

 private:
  bool bicubic_;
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
  CubicWeightsMemo cubic(plan.bicubic);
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
    VerticalStep& step = steps.emplace_back();
    step.row = j, step.G = G, step.I = I;
    cubic.Fill(G, step.down);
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
  CubicWeightsMemo cubic(plan.bicubic);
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
    HorizontalSegment& segment = segments.emplace_back();
    segment.width = table[k++], segment.L = L, segment.column = d, segment.offsets = AreaColumnsFor(t, plan.sw, 0);
    cubic.Fill(L, segment.across);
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
