// The loops of the exact area rows over whole lines of values, vectorised:
// weighted source rows added down, weighted sums across, the clamped cubic
// both ways, and the final scaling to bytes. Every sum they form is exact
// (the plan was checked), so the order of the additions is free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/area/area_exact_taps.h"
#include "engine/area/area_exactness.h"
#include "engine/area/area_plan.h"

namespace vorn {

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

// line (+)= weight x row, over count values; `first` assigns.
void AddWeightedRow(const std::uint8_t* row, float weight, float* line, size_t count, bool first);
void AddWeightedRow(const std::uint8_t* row, double weight, double* line, size_t count, bool first);

// line (+)= weight x values, over count values; `first` assigns.
void AddWeightedLine(const float* values, float weight, float* line, size_t count, bool first);
void AddWeightedLine(const double* values, double weight, double* line, size_t count, bool first);

// acc[3d + c] = sum of the column's weights x line values; `line` and `acc`
// have one value of padding at the end.
void SumAcross(const ColumnTable<float>& columns, const float* line, float* acc);
void SumAcross(const ColumnTable<double>& columns, const double* line, double* acc);

// acc += height x clamped cubic down through a, b, c, d (rows above, at,
// below and after), weights in the cubic's order.
void AddCubicDown(const float* a, const float* b, const float* c, const float* d, const CubicTaps<float>& w,
                  float height, float* acc, size_t count);
void AddCubicDown(const double* a, const double* b, const double* c, const double* d, const CubicTaps<double>& w,
                  double height, double* acc, size_t count);

// The truncated, clamped cubic across of one row for every segment; `row`
// has a byte of padding and `values` one value.
void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<float>>& taps,
                    const std::uint8_t* row, float* values);
void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<double>>& taps,
                    const std::uint8_t* row, double* values);

// out = trunc(acc x factor), the product as the extended-precision walk
// takes it; the byte kept is the low byte of the whole number.
void WriteScaled(const float* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out);
void WriteScaled(const double* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out);

}  // namespace vorn
