// Weights of the exact area rows per destination line: the source lines
// each one sums and their weights, built from the plan's segments and steps
// (see area_exact.cpp for why the sums may be regrouped this way).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/area_plan.h"

namespace vorn {

// Source lines [first, first + weights.size()) weighted for one
// destination line.
template <typename Real>
struct Taps {
  int first = 0;
  std::vector<Real> weights;

  void Add(int line, long double weight) {
    if (weights.empty()) {
      first = line;
      weights.reserve(4);  // most lines sum a few source lines
    }
    if (line < first) {
      weights.insert(weights.begin(), size_t(first - line), Real(0));
      first = line;
    }
    if (line - first >= static_cast<int>(weights.size())) weights.resize(size_t(line - first + 1), Real(0));
    // Exact: the plan was checked to fit the type.
    weights[size_t(line - first)] = static_cast<Real>(weights[size_t(line - first)] + static_cast<Real>(weight));
  }
};

template <typename Real>
std::vector<Taps<Real>> ColumnTaps(const AreaPlan& plan, bool interpolateAcross) {
  std::vector<Taps<Real>> taps(static_cast<size_t>(plan.dw));
  for (const HorizontalSegment& seg : plan.segments) {
    Taps<Real>& t = taps[size_t(seg.column)];
    const long double w = seg.width, L = interpolateAcross ? seg.L : 0.0;
    t.Add(seg.offsets.current / 3, w * (1 - L));
    if (interpolateAcross) t.Add(seg.offsets.next / 3, w * L);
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

  ColumnTable(const std::vector<Taps<Real>>& taps, int sourceWidth) {
    for (const Taps<Real>& t : taps) count = std::max(count, static_cast<int>(t.weights.size()));
    weights.assign(taps.size() * size_t(count), Real(0));
    for (size_t d = 0; d < taps.size(); ++d) {
      const int start = std::min(taps[d].first, sourceWidth - count);
      first.push_back(start);
      std::copy(taps[d].weights.begin(), taps[d].weights.end(),
                weights.begin() + static_cast<std::ptrdiff_t>(d * size_t(count) + size_t(taps[d].first - start)));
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
std::vector<Taps<Real>> RowTaps(const AreaPlan& plan, bool interpolateDown) {
  std::vector<Taps<Real>> taps(static_cast<size_t>(plan.dh));
  for (int y = 0; y < plan.dh; ++y) {
    for (int s = plan.firstStep[size_t(y)]; s < plan.firstStep[size_t(y) + 1]; ++s) {
      const VerticalStep& step = plan.steps[size_t(s)];
      const long double I = step.I, G = interpolateDown ? step.G : 0.0;
      taps[size_t(y)].Add(step.row, I * (1 - G));
      if (interpolateDown) taps[size_t(y)].Add(NextIndex(step.row, plan.sh), I * G);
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
  std::vector<Taps<Real>> taps(static_cast<size_t>(plan.dw));
  for (size_t k = 0; k < segments.size(); ++k) taps[size_t(segments[k].column)].Add(int(k), segments[k].width);
  return ColumnTable<Real>(taps, static_cast<int>(segments.size()));
}

}  // namespace vorn
