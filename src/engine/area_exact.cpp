// Because nothing is rounded, the area sums may be regrouped freely: the
// linear forms (bilinear, and plain averaging) become one weight per source
// column for each destination column and one weight per source row for each
// destination row, applied down first (contiguous, vectorised) and then
// across. Bicubic with interpolation both ways clamps each overlap's value,
// so it keeps one value per segment, formed down from rows already combined
// across, and only then sums the segments of each destination column.
#include "engine/area_exact.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/area_exactness.h"
#include "engine/per_thread.h"

namespace vorn {
namespace {

// Source lines [first, first + weights.size()) weighted for one
// destination line.
template <typename Real>
struct Taps {
  int first = 0;
  std::vector<Real> weights;

  void Add(int line, long double weight) {
    if (weights.empty()) first = line;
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

  ColumnTable(const std::vector<Taps<Real>>& taps, int sourceWidth) {
    for (const Taps<Real>& t : taps) count = std::max(count, static_cast<int>(t.weights.size()));
    weights.assign(taps.size() * size_t(count), Real(0));
    for (size_t d = 0; d < taps.size(); ++d) {
      const int start = std::min(taps[d].first, sourceWidth - count);
      first.push_back(start);
      std::copy(taps[d].weights.begin(), taps[d].weights.end(),
                weights.begin() + static_cast<std::ptrdiff_t>(d * size_t(count) + size_t(taps[d].first - start)));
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

// out = trunc(acc x factor) with the product taken in extended precision.
// A double product further than 2^-20 from a whole number truncates the
// same way as the exact and the extended products, which lie within 2^-33
// of it; only the rest are recomputed in extended precision.
template <typename Real>
__attribute__((target_clones("avx2", "default"))) void WriteScaledExactly(const Real* acc, size_t count, double factor,
                                                                          std::uint8_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<int>(double(acc[i]) * factor));
}

template <typename Real>
void WriteScaled(const Real* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out) {
  constexpr double kNear = 1.0 / (1 << 20);
  if (exactness.scaleExact && exactness.scaleFitsInt) {
    WriteScaledExactly(acc, count, factor, out);
    return;
  }
  const bool scaleExact = exactness.scaleExact;
  for (size_t i = 0; i < count; ++i) {
    const double p = static_cast<double>(acc[i]) * factor;
    const double whole = std::trunc(p);
    const double part = std::fabs(p - whole);
    if (scaleExact || (part > kNear && part < 1 - kNear && std::fabs(p) < (1 << 20))) {
      out[i] = static_cast<std::uint8_t>(static_cast<long long>(whole));
    } else {
      out[i] = static_cast<std::uint8_t>(static_cast<long long>(static_cast<long double>(acc[i]) * factor));
    }
  }
}

// Bytes of one source row, weighted, into a line of reals.
template <typename Real>
__attribute__((target_clones("avx2", "default"))) void AddWeightedRow(const std::uint8_t* row, Real weight, Real* line,
                                                                      size_t count, bool first) {
  if (first) {
    for (size_t i = 0; i < count; ++i) line[i] = weight * static_cast<Real>(row[i]);
  } else {
    for (size_t i = 0; i < count; ++i) line[i] += weight * static_cast<Real>(row[i]);
  }
}

// Weighted sums across for every destination column: all three channels at
// once in one vector (the fourth lane reads the next pixel's red and is
// overwritten by the next column's store).
void SumAcross(const ColumnTable<float>& columns, const float* down, float* acc) {
  const float* w = columns.weights.data();
  for (size_t d = 0; d < columns.first.size(); ++d) {
    const float* p = down + 3 * size_t(columns.first[d]);
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < columns.count; ++i, p += 3)
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(*w++), _mm_loadu_ps(p)));
    _mm_storeu_ps(acc + 3 * d, sum);
  }
}

void SumAcross(const ColumnTable<double>& columns, const double* down, double* acc) {
  const double* w = columns.weights.data();
  for (size_t d = 0; d < columns.first.size(); ++d) {
    const double* p = down + 3 * size_t(columns.first[d]);
    double r = 0, g = 0, b = 0;
    for (int i = 0; i < columns.count; ++i, p += 3, ++w) {
      r += *w * p[0];
      g += *w * p[1];
      b += *w * p[2];
    }
    acc[3 * d] = r, acc[3 * d + 1] = g, acc[3 * d + 2] = b;
  }
}

template <typename Real>
class LinearRows {
 public:
  LinearRows(const AreaPlan& plan, RowAccess& source, RowAccess& dest, double factor, const AreaExactness& exactness)
      : plan_(plan),
        source_(source),
        dest_(dest),
        factor_(factor),
        exactness_(exactness),
        columns_(ColumnTaps<Real>(plan, plan.mode == AreaMode::Both || plan.mode == AreaMode::Horizontal), plan.sw),
        rows_(RowTaps<Real>(plan, plan.mode == AreaMode::Both || plan.mode == AreaMode::Vertical)) {}

  void Form(int first, int end) {
    Scratch& scratch = scratch_.Mine();
    const size_t values = 3 * size_t(plan_.dw);
    for (int y = first; y < end; ++y) {
      const Taps<Real>& r = rows_[size_t(y)];
      for (size_t i = 0; i < r.weights.size(); ++i) {
        AddWeightedRow(source_.Row(r.first + int(i)), r.weights[i], scratch.down.data(), 3 * size_t(plan_.sw), i == 0);
      }
      SumAcross(columns_, scratch.down.data(), scratch.acc.data());
      WriteScaled(scratch.acc.data(), values, factor_, exactness_, dest_.Row(y));
    }
  }

 private:
  // One value of padding at the end of each line for the vector across.
  struct Scratch {
    Scratch(int sw, int dw) : down(3 * size_t(sw) + 1, Real(0)), acc(3 * size_t(dw) + 1) {}
    std::vector<Real> down, acc;
  };

  const AreaPlan& plan_;
  RowAccess& source_;
  RowAccess& dest_;
  double factor_;
  AreaExactness exactness_;
  ColumnTable<Real> columns_;
  std::vector<Taps<Real>> rows_;
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(plan_.sw, plan_.dw); }};
};

// Cubic through p0..p3 with the four weights in CubicWith's order, clamped.
template <typename Real>
struct CubicTaps {
  Real near0, near1, far2, far0;
  explicit CubicTaps(const CubicWeights& w)
      : near0(Real(w.near0)), near1(Real(w.near1)), far2(Real(w.far2)), far0(Real(w.far0)) {}
  Real At(Real p0, Real p1, Real p2, Real p3) const {
    const Real v = p1 * near0 + p2 * near1 + p3 * far2 + p0 * far0;
    return v < Real(0) ? Real(0) : (v > Real(255) ? Real(255) : v);
  }
};

template <typename Real>
__attribute__((target_clones("avx2", "default"))) void AddCubicDown(const Real* a, const Real* b, const Real* c,
                                                                    const Real* d, Real near0, Real near1, Real far2,
                                                                    Real far0, Real height, Real* acc, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Real v = b[i] * near0 + c[i] * near1 + d[i] * far2 + a[i] * far0;
    v = v < Real(0) ? Real(0) : (v > Real(255) ? Real(255) : v);
    acc[i] += height * v;
  }
}

template <typename Real>
class BicubicRows {
 public:
  BicubicRows(const AreaPlan& plan, RowAccess& source, RowAccess& dest, double factor, const AreaExactness& exactness)
      : plan_(plan), source_(source), dest_(dest), factor_(factor), exactness_(exactness) {
    for (const HorizontalSegment& seg : plan.segments) {
      if (seg.width != 0.0) segments_.push_back(seg);  // adds nothing
    }
  }

  void Form(int first, int end) {
    Scratch& scratch = scratch_.Mine();
    AcrossCache& cache = scratch.cache;
    std::vector<Real>& values = scratch.values;
    std::vector<Real>& acc = scratch.acc;
    const size_t count = values.size();
    for (int y = first; y < end; ++y) {
      std::fill(values.begin(), values.end(), Real(0));
      for (int s = plan_.firstStep[size_t(y)]; s < plan_.firstStep[size_t(y) + 1]; ++s) {
        const VerticalStep& step = plan_.steps[size_t(s)];
        const int j = step.row;
        const Real* a = cache.Get(PreviousIndex(j));
        const Real* b = cache.Get(j);
        const Real* c = cache.Get(NextIndex(j, plan_.sh));
        const Real* d = cache.Get(AfterNextIndex(j, plan_.sh));
        const CubicTaps<Real> w(step.down);
        AddCubicDown(a, b, c, d, w.near0, w.near1, w.far2, w.far0, Real(step.I), values.data(), count);
      }
      std::fill(acc.begin(), acc.end(), Real(0));
      for (size_t k = 0; k < segments_.size(); ++k) {
        const auto width = static_cast<Real>(segments_[k].width);
        Real* total = acc.data() + 3 * size_t(segments_[k].column);
        for (int ch = 0; ch < 3; ++ch) total[ch] += width * values[3 * k + size_t(ch)];
      }
      WriteScaled(acc.data(), acc.size(), factor_, exactness_, dest_.Row(y));
    }
  }

 private:
  // Source rows combined across (truncated cubic per segment and channel);
  // rows are asked for in increasing order, so the slot with the lowest
  // row is never one still in use.
  class AcrossCache {
   public:
    explicit AcrossCache(const BicubicRows& owner) : owner_(owner) {}
    const Real* Get(int row) {
      Slot* lowest = &slots_[0];
      for (Slot& slot : slots_) {
        if (slot.row == row) return slot.values.data();
        if (slot.row < lowest->row) lowest = &slot;
      }
      lowest->values.resize(3 * owner_.segments_.size());
      owner_.Across(owner_.source_.Row(row), lowest->values.data());
      lowest->row = row;
      return lowest->values.data();
    }

   private:
    struct Slot {
      int row = -1;
      std::vector<Real> values;
    };
    const BicubicRows& owner_;
    Slot slots_[5];
  };

  void Across(const std::uint8_t* p, Real* values) const {
    for (size_t k = 0; k < segments_.size(); ++k) {
      const HorizontalSegment& seg = segments_[k];
      const CubicTaps<Real> w(seg.across);
      const AreaColumns& o = seg.offsets;
      for (int c = 0; c < 3; ++c) {
        const Real v =
            w.At(Real(p[o.previous + c]), Real(p[o.current + c]), Real(p[o.next + c]), Real(p[o.afterNext + c]));
        values[3 * k + size_t(c)] = std::trunc(v);
      }
    }
  }

  struct Scratch {
    explicit Scratch(const BicubicRows& owner)
        : cache(owner), values(3 * owner.segments_.size()), acc(3 * size_t(owner.plan_.dw)) {}
    AcrossCache cache;
    std::vector<Real> values, acc;
  };

  const AreaPlan& plan_;
  RowAccess& source_;
  RowAccess& dest_;
  double factor_;
  AreaExactness exactness_;
  std::vector<HorizontalSegment> segments_;
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(*this); }};
};

template <typename Real>
RowBandWork RowsIn(const AreaPlan& plan, bool bicubic, RowAccess& source, RowAccess& dest, double factor,
                   const AreaExactness& exactness) {
  if (AreaIsLinear(plan, bicubic)) {
    auto rows = std::make_shared<LinearRows<Real>>(plan, source, dest, factor, exactness);
    return [rows](int first, int end) { rows->Form(first, end); };
  }
  auto rows = std::make_shared<BicubicRows<Real>>(plan, source, dest, factor, exactness);
  return [rows](int first, int end) { rows->Form(first, end); };
}

}  // namespace

RowBandWork ExactAreaRows(const AreaPlan& plan, bool bicubic, RowAccess& source, RowAccess& dest, double factor) {
  const AreaExactness exactness = AnalyseAreaExactness(plan, bicubic, factor);
  switch (exactness.type) {
    case ExactType::Float: return RowsIn<float>(plan, bicubic, source, dest, factor, exactness);
    case ExactType::Double: return RowsIn<double>(plan, bicubic, source, dest, factor, exactness);
    case ExactType::None: break;
  }
  return {};
}

}  // namespace vorn
