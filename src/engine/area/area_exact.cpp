// Because nothing is rounded, the area sums may be regrouped freely: the
// linear forms (bilinear, and plain averaging) become one weight per source
// column for each destination column and one weight per source row for each
// destination row, applied down first (contiguous, vectorised) and then
// across. Bicubic with interpolation both ways clamps each overlap's value,
// so it keeps one value per segment, formed down from rows already combined
// across, and only then sums the segments of each destination column.
#include "engine/area/area_exact.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/area/area_exact_lines.h"
#include "engine/area/area_exact_taps.h"
#include "engine/area/area_exactness.h"
#include "engine/area/area_line_cache.h"
#include "engine/threads/per_thread.h"

namespace vorn {
namespace {

template <typename Real>
class LinearRows {
 public:
  LinearRows(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest, double factor,
             const AreaExactness& exactness)
      : plan_(plan),
        source_(source),
        dest_(dest),
        factor_(factor),
        exactness_(exactness),
        columns_(ColumnTaps<Real>(plan, plan.mode == AreaMode::Both || plan.mode == AreaMode::Horizontal), plan.sw),
        rows_(RowTaps<Real>(plan, plan.mode == AreaMode::Both || plan.mode == AreaMode::Vertical)) {}

  // Down first when shrinking down (fewer destination rows to sum across),
  // across first when enlarging down (each source row summed across once
  // and kept for the destination rows that read it).
  void Form(int first, int end) {
    Scratch& scratch = scratch_.Mine();
    const size_t values = 3 * size_t(plan_.dw);
    for (int y = first; y < end; ++y) {
      const TapLine<Real> r = rows_[size_t(y)];
      for (size_t i = 0; i < r.weights.size(); ++i) {
        const int row = r.first + int(i);
        if (acrossFirst_) {
          AddWeightedLine(scratch.across.Get(row), r.weights[i], scratch.acc.data(), values, i == 0);
        } else {
          AddWeightedRow(source_.Row(row), r.weights[i], scratch.down.data(), 3 * size_t(plan_.sw), i == 0);
        }
      }
      if (!acrossFirst_) SumAcross(columns_, scratch.down.data(), scratch.acc.data());
      WriteScaled(scratch.acc.data(), values, factor_, exactness_, dest_.Row(y));
    }
  }

 private:
  // One value of padding at the end of each line for the vector across.
  struct Scratch {
    explicit Scratch(const LinearRows& owner)
        : down(3 * size_t(owner.plan_.sw) + 1, Real(0)),
          acc(3 * size_t(owner.plan_.dw) + 1),
          across(3 * size_t(owner.plan_.dw), [this, &owner](int row, Real* line) {
            AddWeightedRow(owner.source_.Row(row), Real(1), down.data(), 3 * size_t(owner.plan_.sw), true);
            SumAcross(owner.columns_, down.data(), line);
          }) {}
    std::vector<Real> down, acc;
    LineCache<Real> across;
  };

  const AreaPlan& plan_;
  RowAddresses& source_;
  RowAddresses& dest_;
  double factor_;
  AreaExactness exactness_;
  ColumnTable<Real> columns_;
  TapTable<Real> rows_;
  bool acrossFirst_ = plan_.dh > plan_.sh;
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(*this); }};
};

template <typename Real>
class BicubicRows {
 public:
  BicubicRows(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest, double factor,
              const AreaExactness& exactness)
      : plan_(plan),
        source_(source),
        dest_(dest),
        factor_(factor),
        exactness_(exactness),
        segments_(SegmentsWithWidth(plan)),
        columns_(SegmentColumns<Real>(plan, segments_)) {
    for (const HorizontalSegment& seg : segments_) across_.emplace_back(seg.across);
  }

  void Form(int first, int end) {
    Scratch& scratch = scratch_.Mine();
    const size_t count = 3 * segments_.size();
    for (int y = first; y < end; ++y) {
      std::fill(scratch.values.begin(), scratch.values.end(), Real(0));
      for (int s = plan_.firstStep[size_t(y)]; s < plan_.firstStep[size_t(y) + 1]; ++s) {
        const VerticalStep& step = plan_.steps[size_t(s)];
        const int j = step.row;
        const Real* a = scratch.cache.Get(PreviousIndex(j));
        const Real* b = scratch.cache.Get(j);
        const Real* c = scratch.cache.Get(NextIndex(j, plan_.sh));
        const Real* d = scratch.cache.Get(AfterNextIndex(j, plan_.sh));
        const CubicTaps<Real> w(step.down);
        AddCubicDown(a, b, c, d, w, Real(step.I), scratch.values.data(), count);
      }
      SumAcross(columns_, scratch.values.data(), scratch.acc.data());
      WriteScaled(scratch.acc.data(), 3 * size_t(plan_.dw), factor_, exactness_, dest_.Row(y));
    }
  }

 private:
  // One value of padding at the end of each line for the vector across.
  struct Scratch {
    explicit Scratch(const BicubicRows& owner)
        : padded(3 * size_t(owner.plan_.sw) + 1),
          cache(3 * owner.segments_.size(),
                [this, &owner](int row, Real* line) {
                  std::memcpy(padded.data(), owner.source_.Row(row), padded.size() - 1);
                  CubicAcrossRow(owner.segments_, owner.across_, padded.data(), line);
                }),
          values(3 * owner.segments_.size() + 1),
          acc(3 * size_t(owner.plan_.dw) + 1) {}
    std::vector<std::uint8_t> padded;  // a source row with a byte to spare
    LineCache<Real> cache;
    std::vector<Real> values, acc;
  };

  const AreaPlan& plan_;
  RowAddresses& source_;
  RowAddresses& dest_;
  double factor_;
  AreaExactness exactness_;
  std::vector<HorizontalSegment> segments_;
  ColumnTable<Real> columns_;
  std::vector<CubicTaps<Real>> across_;
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(*this); }};
};

template <typename Real>
RowBandWork RowsIn(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest, double factor,
                   const AreaExactness& exactness) {
  if (AreaIsLinear(plan, bicubic)) {
    auto rows = std::make_shared<LinearRows<Real>>(plan, source, dest, factor, exactness);
    return [rows](int first, int end) { rows->Form(first, end); };
  }
  auto rows = std::make_shared<BicubicRows<Real>>(plan, source, dest, factor, exactness);
  return [rows](int first, int end) { rows->Form(first, end); };
}

}  // namespace

RowBandWork ExactAreaRows(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest, double factor) {
  const AreaExactness exactness = AnalyseAreaExactness(plan, bicubic, factor);
  switch (exactness.type) {
    case ExactType::Float: return RowsIn<float>(plan, bicubic, source, dest, factor, exactness);
    case ExactType::Double: return RowsIn<double>(plan, bicubic, source, dest, factor, exactness);
    case ExactType::None: break;
  }
  return {};
}

}  // namespace vorn
