// Area bilinear and bicubic as they run: the vertical walk and the
// horizontal segments worked out once, then every destination row formed
// independently, so rows split over the engine's threads. Each accumulator
// still receives the same products in the same order as in the plain walk,
// so the bytes are identical. Temporary-file sources stream through the
// plain walk's row window instead.
#include <vector>

#include "engine/area_values.h"
#include "engine/progress_sequence.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"
#include "engine/row_access.h"
#include "engine/row_bands.h"

namespace vorn {
namespace {

struct VerticalStep {
  int row;
  double G;
  double I;
};

struct HorizontalSegment {
  double width;
  double L;
  int column;
  AreaColumns offsets;  // channel 0; add the channel
};

struct AreaPlan {
  int sw, sh, dw, dh;
  double sx, sy;
  AreaMode mode;
  std::vector<VerticalStep> steps;
  std::vector<int> firstStep;  // per destination row, plus one past the end
  std::vector<HorizontalSegment> segments;
};

void PlanVerticalSteps(AreaPlan& plan) {
  int j = 0;
  double B = 0.0, C = 0.0;
  while (static_cast<int>(plan.firstStep.size()) <= plan.dh) {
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
    plan.steps.push_back({j, G, I});
    if (complete) {
      plan.firstStep.push_back(static_cast<int>(plan.steps.size()));
    } else {
      ++j;
    }
  }
}

void PlanSegments(AreaPlan& plan) {
  const std::vector<double> table = BuildSegmentTable(plan.sw, plan.dw, plan.sx);
  double J = 0.0;
  int t = 0;
  size_t k = 0;
  int d = 0;
  while (d < plan.dw) {
    const bool atBoundary = EndsAtDestination(t, J, plan.sx) || t >= plan.sw - 1;
    double L = 1.0;
    if (atBoundary) {
      J = static_cast<double>(static_cast<long double>(J) + plan.sx);
      L = static_cast<double>(static_cast<long double>(J) - t);
    }
    plan.segments.push_back({table[k++], L, d, AreaColumnsFor(t, plan.sw, 0)});
    if (atBoundary) {
      ++d;
    } else {
      ++t;
    }
  }
}

template <bool kBicubic, AreaMode kMode>
void AccumulateStep(const AreaPlan& plan, const AreaRows& rows, const VerticalStep& step, double* acc) {
  for (const HorizontalSegment& s : plan.segments) {
    const auto N = static_cast<double>(static_cast<long double>(s.width) * step.I);
    double* total = acc + 3 * s.column;
    for (int c = 0; c < 3; ++c) {
      const AreaColumns columns{s.offsets.previous + c, s.offsets.current + c, s.offsets.next + c,
                                s.offsets.afterNext + c};
      total[c] = static_cast<double>(total[c] + N * AreaValue<kBicubic, kMode>(rows, columns, step.G, s.L));
    }
  }
}

template <bool kBicubic, AreaMode kMode>
void FormRow(const AreaPlan& plan, RowAccess& source, int y, std::vector<double>& acc, double factor,
             std::uint8_t* out) {
  std::fill(acc.begin(), acc.end(), 0.0);
  for (int s = plan.firstStep[size_t(y)]; s < plan.firstStep[size_t(y) + 1]; ++s) {
    const VerticalStep& step = plan.steps[size_t(s)];
    const int j = step.row;
    const AreaRows rows{source.Row(PreviousIndex(j)), source.Row(j), source.Row(NextIndex(j, plan.sh)),
                        source.Row(AfterNextIndex(j, plan.sh))};
    AccumulateStep<kBicubic, kMode>(plan, rows, step, acc.data());
  }
  for (size_t i = 0; i < acc.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<long long>(acc[i] * static_cast<long double>(factor)));
  }
}

}  // namespace

void AreaResample24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress, void* sender) {
  AreaPlan plan;
  plan.sw = source.Width(), plan.sh = source.Height(), plan.dw = dest.Width(), plan.dh = dest.Height();
  if (plan.sw <= 0 || plan.sh <= 0 || plan.dw <= 0 || plan.dh <= 0) return;
  RowAccessScope readOnly(source, ieRowRead);
  RowAccess rows(source);
  if (!rows.Shareable()) {
    AreaResamplePlain24(source, dest, bicubic, progress, sender);
    return;
  }
  plan.sx = static_cast<double>(static_cast<long double>(plan.sw) / plan.dw);
  plan.sy = static_cast<double>(static_cast<long double>(plan.sh) / plan.dh);
  plan.mode = AreaModeFor(plan.sx, plan.sy);
  plan.firstStep.push_back(0);
  PlanVerticalSteps(plan);
  PlanSegments(plan);
  const auto factor = static_cast<double>(1.0L / (static_cast<long double>(plan.sx) * plan.sy));

  RowAccessScope writeOnly(dest, ieRowWrite);
  RowAccess out(dest);
  const long long stepsPerRow = static_cast<long long>(plan.steps.size()) / plan.dh + 1;
  const long long cost = stepsPerRow * static_cast<long long>(plan.segments.size()) * 3 * 8;
  ProgressSequence sequence(progress, sender);
  RunRowBands(
      plan.dh, out.Shareable() ? ThreadsForRows(plan.dh, cost) : 1,
      [&](int first, int end) {
        std::vector<double> acc(3 * static_cast<size_t>(plan.dw));
        WithAreaMode(bicubic, plan.mode, [&]<bool kBicubic, AreaMode kMode>() {
          for (int y = first; y < end; ++y) FormRow<kBicubic, kMode>(plan, rows, y, acc, factor, out.Row(y));
        });
      },
      [&](int finished) {
        sequence.ReportUpTo(finished,
                            [&](int y) { return static_cast<int>(static_cast<long double>(y + 1) / plan.dh * 100); });
      });
  out.Flush();
}

}  // namespace vorn
