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
    plan.steps.push_back({j, G, I, CubicWeightsAt(G)});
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
    plan.segments.push_back({table[k++], L, d, AreaColumnsFor(t, plan.sw, 0), CubicWeightsAt(L)});
    if (atBoundary) {
      ++d;
    } else {
      ++t;
    }
  }
}

// Rows already combined across by the bicubic (one value per segment and
// channel), kept for the next steps: each source row serves up to four
// steps running, and the horizontal cubics depend on the row alone. Rows
// are asked for in increasing order, so the slot with the lowest row is
// never one still in use.
template <typename Value>
class AcrossRows {
 public:
  static constexpr int kSlots = 5;

  AcrossRows(const AreaPlan& plan, RowAccess& source, bool truncate)
      : plan_(plan), source_(source), truncate_(truncate) {}

  const Value* Get(int row) {
    Slot* lowest = &slots_[0];
    for (Slot& slot : slots_) {
      if (slot.row == row) return slot.values.data();
      if (slot.row < lowest->row) lowest = &slot;
    }
    lowest->values.resize(3 * plan_.segments.size());  // first use only
    Fill(row, lowest->values.data());
    lowest->row = row;
    return lowest->values.data();
  }

 private:
  struct Slot {
    int row = -1;
    std::vector<Value> values;
  };

  void Fill(int row, Value* values) {
    const std::uint8_t* p = source_.Row(row);
    for (size_t s = 0; s < plan_.segments.size(); ++s) {
      const HorizontalSegment& seg = plan_.segments[s];
      for (int c = 0; c < 3; ++c) {
        const AreaColumns& o = seg.offsets;
        const double v = CubicWith(seg.across, p[o.previous + c], p[o.current + c], p[o.next + c], p[o.afterNext + c]);
        values[3 * s + size_t(c)] = static_cast<Value>(truncate_ ? static_cast<double>(static_cast<long long>(v)) : v);
      }
    }
  }

  const AreaPlan& plan_;
  RowAccess& source_;
  bool truncate_;
  Slot slots_[kSlots];
};

struct StepRows {
  AreaRows rows;
  int above, row, below, after;  // their indices
};

StepRows RowsOfStep(const AreaPlan& plan, RowAccess& source, int j) {
  const int above = PreviousIndex(j), below = NextIndex(j, plan.sh), after = AfterNextIndex(j, plan.sh);
  return {{source.Row(above), source.Row(j), source.Row(below), source.Row(after)}, above, j, below, after};
}

// Adds N x value of every segment of one step, value(s, c) giving the
// interpolated value of segment s, channel c.
template <typename ValueOf>
void AddStep(const AreaPlan& plan, const VerticalStep& step, double* acc, ValueOf value) {
  for (size_t s = 0; s < plan.segments.size(); ++s) {
    const HorizontalSegment& seg = plan.segments[s];
    const auto N = static_cast<double>(static_cast<long double>(seg.width) * step.I);
    double* total = acc + 3 * seg.column;
    for (int c = 0; c < 3; ++c) total[c] = static_cast<double>(total[c] + N * value(s, c));
  }
}

AreaColumns OffsetsFor(const HorizontalSegment& seg, int c) {
  return {seg.offsets.previous + c, seg.offsets.current + c, seg.offsets.next + c, seg.offsets.afterNext + c};
}

// Forms destination rows of one band; per mode, the values that do not
// depend on the step come from the caches.
template <bool kBicubic, AreaMode kMode>
class RowFormer {
 public:
  RowFormer(const AreaPlan& plan, RowAccess& source)
      : plan_(plan), source_(source), across_(plan, source, true), acrossDoubles_(plan, source, false) {}

  void Step(const VerticalStep& step, double* acc) {
    const StepRows r = RowsOfStep(plan_, source_, step.row);
    if constexpr (kBicubic && kMode == AreaMode::Both) {
      const std::uint8_t* a = across_.Get(r.above);
      const std::uint8_t* b = across_.Get(r.row);
      const std::uint8_t* c = across_.Get(r.below);
      const std::uint8_t* d = across_.Get(r.after);
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double {
        const size_t k = 3 * s + size_t(ch);
        return CubicWith(step.down, a[k], b[k], c[k], d[k]);
      });
    } else if constexpr (kBicubic && kMode == AreaMode::Horizontal) {
      const double* values = acrossDoubles_.Get(r.row);
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double { return values[3 * s + size_t(ch)]; });
    } else {
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double {
        return AreaValue<kBicubic, kMode>(r.rows, OffsetsFor(plan_.segments[s], ch), step.G, plan_.segments[s].L);
      });
    }
  }

 private:
  const AreaPlan& plan_;
  RowAccess& source_;
  AcrossRows<std::uint8_t> across_;
  AcrossRows<double> acrossDoubles_;
};

template <bool kBicubic, AreaMode kMode>
void FormRows(const AreaPlan& plan, RowAccess& source, RowAccess& dest, int first, int end, double factor) {
  RowFormer<kBicubic, kMode> former(plan, source);
  std::vector<double> acc(3 * static_cast<size_t>(plan.dw));
  for (int y = first; y < end; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0);
    for (int s = plan.firstStep[size_t(y)]; s < plan.firstStep[size_t(y) + 1]; ++s)
      former.Step(plan.steps[size_t(s)], acc.data());
    std::uint8_t* out = dest.Row(y);
    for (size_t i = 0; i < acc.size(); ++i) {
      out[i] = static_cast<std::uint8_t>(static_cast<long long>(acc[i] * static_cast<long double>(factor)));
    }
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
        WithAreaMode(bicubic, plan.mode, [&]<bool kBicubic, AreaMode kMode>() {
          FormRows<kBicubic, kMode>(plan, rows, out, first, end, factor);
        });
      },
      [&](int finished) {
        sequence.ReportUpTo(finished,
                            [&](int y) { return static_cast<int>(static_cast<long double>(y + 1) / plan.dh * 100); });
      });
  out.Flush();
}

}  // namespace vorn
