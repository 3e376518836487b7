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
#include <cstring>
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
// trunc(acc x factor) for products known exact and within int range; the
// byte kept is the low byte of the whole number, as a cast keeps it.
void WriteScaledExactly(const float* acc, size_t count, double factor, std::uint8_t* out) {
  const __m128d scale = _mm_set1_pd(factor);
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 four = _mm_loadu_ps(acc + i);
    const __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(four), scale));
    const __m128i high = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(four, four)), scale));
    __m128i whole = _mm_and_si128(_mm_unpacklo_epi64(low, high), lowByte);
    whole = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
    const std::int32_t bytes = _mm_cvtsi128_si32(whole);
    std::memcpy(out + i, &bytes, sizeof bytes);
  }
  for (; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<int>(double(acc[i]) * factor));
}

void WriteScaledExactly(const double* acc, size_t count, double factor, std::uint8_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<int>(acc[i] * factor));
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

// Four bytes from p as floats (the fourth is the next pixel's first).
inline __m128 FourBytes(const std::uint8_t* p) {
  std::int32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(word);
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// The truncated, clamped cubic across of one row for every segment, the
// three channels of a segment in one vector. `row` has a byte of padding.
void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<float>>& taps,
                    const std::uint8_t* row, float* values) {
  const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
  for (size_t k = 0; k < segments.size(); ++k) {
    const AreaColumns& o = segments[k].offsets;
    const CubicTaps<float>& w = taps[k];
    __m128 v = _mm_mul_ps(FourBytes(row + o.current), _mm_set1_ps(w.near0));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.next), _mm_set1_ps(w.near1)));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.afterNext), _mm_set1_ps(w.far2)));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.previous), _mm_set1_ps(w.far0)));
    v = _mm_min_ps(_mm_max_ps(v, low), high);
    _mm_storeu_ps(values + 3 * k, _mm_cvtepi32_ps(_mm_cvttps_epi32(v)));
  }
}

void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<double>>& taps,
                    const std::uint8_t* p, double* values) {
  for (size_t k = 0; k < segments.size(); ++k) {
    const AreaColumns& o = segments[k].offsets;
    for (int c = 0; c < 3; ++c) {
      const double v = taps[k].At(p[o.previous + c], p[o.current + c], p[o.next + c], p[o.afterNext + c]);
      values[3 * k + size_t(c)] = std::trunc(v);
    }
  }
}

// Segments of positive width (the others add nothing), and per
// destination column the taps over them.
std::vector<HorizontalSegment> SegmentsWithWidth(const AreaPlan& plan) {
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

template <typename Real>
class BicubicRows {
 public:
  BicubicRows(const AreaPlan& plan, RowAccess& source, RowAccess& dest, double factor, const AreaExactness& exactness)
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
        AddCubicDown(a, b, c, d, w.near0, w.near1, w.far2, w.far0, Real(step.I), scratch.values.data(), count);
      }
      SumAcross(columns_, scratch.values.data(), scratch.acc.data());
      WriteScaled(scratch.acc.data(), 3 * size_t(plan_.dw), factor_, exactness_, dest_.Row(y));
    }
  }

 private:
  // Source rows combined across; rows are asked for in increasing order,
  // so the slot with the lowest row is never one still in use.
  class AcrossCache {
   public:
    explicit AcrossCache(const BicubicRows& owner) : owner_(owner), padded_(3 * size_t(owner.plan_.sw) + 1) {}
    const Real* Get(int row) {
      Slot* lowest = &slots_[0];
      for (Slot& slot : slots_) {
        if (slot.row == row) return slot.values.data();
        if (slot.row < lowest->row) lowest = &slot;
      }
      lowest->values.resize(3 * owner_.segments_.size() + 1);
      std::memcpy(padded_.data(), owner_.source_.Row(row), padded_.size() - 1);
      CubicAcrossRow(owner_.segments_, owner_.across_, padded_.data(), lowest->values.data());
      lowest->row = row;
      return lowest->values.data();
    }

   private:
    struct Slot {
      int row = -1;
      std::vector<Real> values;
    };
    const BicubicRows& owner_;
    std::vector<std::uint8_t> padded_;
    Slot slots_[5];
  };

  // One value of padding at the end of each line for the vector across.
  struct Scratch {
    explicit Scratch(const BicubicRows& owner)
        : cache(owner), values(3 * owner.segments_.size() + 1), acc(3 * size_t(owner.plan_.dw) + 1) {}
    AcrossCache cache;
    std::vector<Real> values, acc;
  };

  const AreaPlan& plan_;
  RowAccess& source_;
  RowAccess& dest_;
  double factor_;
  AreaExactness exactness_;
  std::vector<HorizontalSegment> segments_;
  ColumnTable<Real> columns_;
  std::vector<CubicTaps<Real>> across_;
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
