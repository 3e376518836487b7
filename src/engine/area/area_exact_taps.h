// Weights of the exact area rows per destination line: the source lines
// each one sums and their weights, built from the plan's segments and steps
// (see area_exact.cpp for why the sums may be regrouped this way). The
// tables serve only plans whose analysis found every product and sum exact
// in the table's type, at most a double, so the products are worked out in
// double arithmetic: the same values as in extended, several times faster.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/area/area_plan.h"
#include "engine/taps/tap_table.h"

namespace vorn {

// Segments come in column order, every column has at least one.
template <typename Real>
TapTable<Real> ColumnTaps(const AreaPlan& plan, bool interpolateAcross) {
  TapTable<Real> taps;
  taps.Reserve(static_cast<size_t>(plan.dw), plan.segments.size() / static_cast<size_t>(plan.dw) + 2);
  for (const HorizontalSegment& seg : plan.segments) {
    while (taps.size() <= static_cast<size_t>(seg.column)) taps.StartLine();
    const double w = seg.width, L = interpolateAcross ? seg.L : 0.0;
    taps.Add(seg.offsets.current / 3, w * (1 - L));
    if (interpolateAcross) taps.Add(seg.offsets.next / 3, w * L);
  }
  return taps;
}

// Column taps of equal count (padded with zero weights, shifted left at
// the right edge), so the loop across has one shape for every column.
template <typename Real>
struct ColumnTable {
  int count = 0;
  std::vector<int> first;
  std::vector<Real> weights;  // count per destination column
  // Float and 16-bit tables only: columns 2k and 2k + 1 side by side, per
  // tap one 128-bit half of column 2k's weight (four floats or eight 16-bit
  // lanes), then one of column 2k + 1's, for the loops that sum two columns
  // per 256-bit vector.
  std::vector<Real> paired;

  ColumnTable(const TapTable<Real>& taps, int sourceWidth) {
    for (size_t d = 0; d < taps.size(); ++d) count = std::max(count, static_cast<int>(taps[d].weights.size()));
    weights.assign(taps.size() * size_t(count), Real(0));
    first.reserve(taps.size());
    for (size_t d = 0; d < taps.size(); ++d) {
      const TapLine<Real> t = taps[d];
      const int start = std::min(t.first, sourceWidth - count);
      first.push_back(start);
      std::copy(t.weights.begin(), t.weights.end(),
                weights.begin() + static_cast<std::ptrdiff_t>(d * size_t(count) + size_t(t.first - start)));
    }
    if constexpr (std::is_same_v<Real, float> || std::is_same_v<Real, std::uint16_t>) PairColumns();
  }

 private:
  static constexpr size_t kHalf = 16 / sizeof(Real);  // lanes in 128 bits

  void PairColumns() {
    const size_t pairs = first.size() / 2, taps = static_cast<size_t>(count);
    paired.resize(pairs * taps * 2 * kHalf);
    for (size_t k = 0; k < pairs; ++k) {
      for (size_t i = 0; i < taps; ++i) {
        Real* lanes = paired.data() + (k * taps + i) * 2 * kHalf;
        std::fill_n(lanes, kHalf, weights[2 * k * taps + i]);
        std::fill_n(lanes + kHalf, kHalf, weights[(2 * k + 1) * taps + i]);
      }
    }
  }
};

template <typename Real>
TapTable<Real> RowTaps(const AreaPlan& plan, bool interpolateDown) {
  TapTable<Real> taps;
  taps.Reserve(static_cast<size_t>(plan.dh), plan.steps.size() / static_cast<size_t>(plan.dh) + 2);
  for (int y = 0; y < plan.dh; ++y) {
    taps.StartLine();
    for (int s = plan.firstStep[size_t(y)]; s < plan.firstStep[size_t(y) + 1]; ++s) {
      const VerticalStep& step = plan.steps[size_t(s)];
      const double I = step.I, G = interpolateDown ? step.G : 0.0;
      taps.Add(step.row, I * (1 - G));
      if (interpolateDown) taps.Add(NextIndex(step.row, plan.sh), I * G);
    }
  }
  return taps;
}

// Segments of positive width (the others add nothing), and per
// destination column the taps over them.
inline std::vector<HorizontalSegment> SegmentsWithWidth(const AreaPlan& plan) {
  std::vector<HorizontalSegment> segments;
  for (const HorizontalSegment& seg : plan.segments) {
    if (seg.width != 0.0) segments.push_back(seg);
  }
  return segments;
}

template <typename Real>
ColumnTable<Real> SegmentColumns(const AreaPlan& plan, const std::vector<HorizontalSegment>& segments) {
  // Columns whose segments all have no width sum nothing.
  TapTable<Real> taps;
  taps.Reserve(static_cast<size_t>(plan.dw), segments.size() / static_cast<size_t>(plan.dw) + 1);
  for (size_t k = 0; k < segments.size(); ++k) {
    while (taps.size() <= size_t(segments[k].column)) taps.StartLine();
    taps.Add(int(k), segments[k].width);
  }
  while (taps.size() < static_cast<size_t>(plan.dw)) taps.StartLine();
  return ColumnTable<Real>(taps, static_cast<int>(segments.size()));
}

}  // namespace vorn
