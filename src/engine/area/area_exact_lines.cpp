/*
 * Holds the inner loops for area resampling whose sums are exact: weighting rows down, summing
 * columns across, the clamped cubic in both directions, and scaling to bytes. The linear path adds
 * weighted rows or lines, with SumAcross before or after, while the bicubic path runs
 * CubicAcrossRow, AddCubicDown and SumAcross; both end in WriteScaled. Because the sums do not
 * round, vector and plain loops agree whatever order they add in. The float vector loops handle
 * four lanes for three channels, so the lines they read and write need one value to spare at the
 * end.
 */
#include "engine/area/area_exact_lines.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

// Bodies inlined into each processor's version of the public functions.
template <typename Real, typename Value>
VORN_LOOP_BODY void AddWeighted(const Value* row, Real weight, Real* line, size_t count, bool first) {
  // The first row overwrites the line, so the caller can reuse its scratch without clearing it,
  // and what an earlier destination row left there is lost.
  if (first) {
    for (size_t i = 0; i < count; ++i) line[i] = weight * static_cast<Real>(row[i]);
  } else {
    for (size_t i = 0; i < count; ++i) line[i] += weight * static_cast<Real>(row[i]);
  }
}

template <typename Real>
VORN_LOOP_BODY void CubicDown(const Real* a, const Real* b, const Real* c, const Real* d, Real near0, Real near1,
                              Real far2, Real far0, Real height, Real* acc, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // b is the step's own row, a the one before it, c and d the two after. Each value is clamped
    // before it is weighted by height, so steps cannot be merged into one weight per row. Halfway
    // between rows the weights are 0.625 for b and c and -0.125 for a and d: with b = c = 255 and
    // a = d = 0 the sum 318.75 is cut to 255.
    Real v = b[i] * near0 + c[i] * near1 + d[i] * far2 + a[i] * far0;
    v = v < Real(0) ? Real(0) : (v > Real(255) ? Real(255) : v);
    // Always adds, unlike AddWeighted, so acc must be zeroed before the first step of a
    // destination row.
    acc[i] += height * v;
  }
}

template <typename Real>
VORN_LOOP_BODY void CubicDownOf(const Real* a, const Real* b, const Real* c, const Real* d, const CubicTaps<Real>& w,
                                Real height, Real* acc, size_t count) {
  // Passing the weights by value means the loop need not allow for a write to acc changing them.
  CubicDown(a, b, c, d, w.near0, w.near1, w.far2, w.far0, height, acc, count);
}

// Four bytes from p as floats (the fourth is the next pixel's first).
__m128 FourBytes(const std::uint8_t* p) {
  std::int32_t word;
  // memcpy allows any alignment. It reads one byte past the pixel, so a row's last pixel needs a
  // spare byte behind it.
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(word);
  // Interleaving with zero twice widens the bytes to 16 and then 32 bits, which the conversion to
  // float needs.
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// trunc(acc x factor) for products known exact and within int range; a
// plain loop, which the compiler vectorises for each processor's version.
template <typename Real>
VORN_LOOP_BODY void ScaleExactlyBody(const Real* acc, size_t count, double factor, std::uint8_t* out) {
  // The cast goes through int, which is valid only while the product fits one; WriteScaledAny
  // checks scaleFitsInt before coming here.
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<int>(double(acc[i]) * factor));
}

VORN_LOOP_PER_LEVEL(ScaleExactly, (const float* acc, size_t count, double factor, std::uint8_t* out),
                    (acc, count, factor, out), ScaleExactlyBody)
VORN_LOOP_PER_LEVEL(ScaleExactly, (const double* acc, size_t count, double factor, std::uint8_t* out),
                    (acc, count, factor, out), ScaleExactlyBody)

// Otherwise a double product further than 2^-20 from a whole number
// truncates the same way as the exact and the extended products, which lie
// within 2^-33 of it; only the rest are recomputed in extended precision.
template <typename Real>
void WriteScaledAny(const Real* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out) {
  // A product of 41.5 is far from a whole number and gives 41 at once. One of 41.9999999 lies
  // within this margin of 42, so rounding may have moved it across, and it is recomputed.
  constexpr double kNear = 1.0 / (1 << 20);
  if (exactness.scaleExact && exactness.scaleFitsInt) {
    ScaleExactly(acc, count, factor, out);
    return;
  }
  const bool scaleExact = exactness.scaleExact;
  for (size_t i = 0; i < count; ++i) {
    const double p = static_cast<double>(acc[i]) * factor;
    const double whole = std::trunc(p);
    const double part = std::fabs(p - whole);
    // An exact product needs no margin, however large it is. For the others the limit of 2^20 on p
    // matters as much as the margin, since neighbouring doubles below it are at most 2^-33 apart.
    if (scaleExact || (part > kNear && part < 1 - kNear && std::fabs(p) < (1 << 20))) {
      out[i] = static_cast<std::uint8_t>(static_cast<long long>(whole));
    } else {
      out[i] = static_cast<std::uint8_t>(static_cast<long long>(static_cast<long double>(acc[i]) * factor));
    }
  }
}

// Columns [from, columns.first.size()) one at a time, all three channels
// in one vector (the fourth lane reads the next pixel's red and is
// overwritten by the next column's store).
void SumAcrossFrom(size_t from, const ColumnTable<float>& columns, const float* down, float* acc) {
  // The weights lie packed, columns.count to a column, so the start for a later column is found by
  // multiplication and w then simply runs on.
  const float* w = columns.weights.data() + from * static_cast<size_t>(columns.count);
  for (size_t d = from; d < columns.first.size(); ++d) {
    const float* p = down + 3 * size_t(columns.first[d]);
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < columns.count; ++i, p += 3)
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(*w++), _mm_loadu_ps(p)));
    // Columns must go upwards for the stray fourth lane to be overwritten. The last column has no
    // successor, so its stray lane lands one value past the 3 * columns results, and acc must have
    // room for it.
    _mm_storeu_ps(acc + 3 * d, sum);
  }
}

// Two columns per vector, one in each half; returns the columns done.
VORN_AVX2 size_t SumAcrossInPairs(const ColumnTable<float>& columns, const float* down, float* acc) {
  // Each tap takes eight weights from this table: the lower four apply to column d and the upper
  // four to column d + 1.
  const float* w = columns.paired.data();
  size_t d = 0;
  // Stops before an odd last column: with five columns it handles four and returns 4, leaving the
  // fifth to SumAcrossFrom.
  for (; d + 2 <= columns.first.size(); d += 2) {
    const float* p = down + 3 * size_t(columns.first[d]);
    const float* q = down + 3 * size_t(columns.first[d + 1]);
    __m256 sum = _mm256_setzero_ps();
    for (int i = 0; i < columns.count; ++i, p += 3, q += 3, w += 8) {
      const __m256 values = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(q), 1);
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(w), values));
    }
    // The lower half is stored first because its fourth lane falls on the red of column d + 1,
    // which the second store then sets. Swapping the two would leave a wrong value there.
    _mm_storeu_ps(acc + 3 * d, _mm256_castps256_ps128(sum));
    _mm_storeu_ps(acc + 3 * d + 3, _mm256_extractf128_ps(sum, 1));
  }
  return d;
}

}  // namespace

void SumAcross(const ColumnTable<float>& columns, const float* down, float* acc) {
  // The AVX2 loop may run only on a processor that has it, so the level is tested at run time.
  // Otherwise done is 0 and SumAcrossFrom handles all the columns.
  const size_t done = ActiveSimdLevel() >= SimdLevel::Avx2 ? SumAcrossInPairs(columns, down, acc) : 0;
  SumAcrossFrom(done, columns, down, acc);
}

// The double form adds the channels separately and writes exactly three values per column, so
// nothing spills into the next one.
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

// The overloads taking bytes read source rows, and those named AddWeightedLine take lines already
// summed across; all share the one body, so a change to AddWeighted reaches both orders of the
// linear path.
VORN_LOOP_PER_LEVEL(AddWeightedRow, (const std::uint8_t* row, float weight, float* line, size_t count, bool first),
                    (row, weight, line, count, first), AddWeighted)
VORN_LOOP_PER_LEVEL(AddWeightedRow, (const std::uint8_t* row, double weight, double* line, size_t count, bool first),
                    (row, weight, line, count, first), AddWeighted)
VORN_LOOP_PER_LEVEL(AddWeightedLine, (const float* values, float weight, float* line, size_t count, bool first),
                    (values, weight, line, count, first), AddWeighted)
VORN_LOOP_PER_LEVEL(AddWeightedLine, (const double* values, double weight, double* line, size_t count, bool first),
                    (values, weight, line, count, first), AddWeighted)
VORN_LOOP_PER_LEVEL(AddCubicDown,
                    (const float* a, const float* b, const float* c, const float* d, const CubicTaps<float>& w,
                     float height, float* acc, size_t count),
                    (a, b, c, d, w, height, acc, count), CubicDownOf)
VORN_LOOP_PER_LEVEL(AddCubicDown,
                    (const double* a, const double* b, const double* c, const double* d, const CubicTaps<double>& w,
                     double height, double* acc, size_t count),
                    (a, b, c, d, w, height, acc, count), CubicDownOf)

void WriteScaled(const float* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out) {
  WriteScaledAny(acc, count, factor, exactness, out);
}
void WriteScaled(const double* acc, size_t count, double factor, const AreaExactness& exactness, std::uint8_t* out) {
  WriteScaledAny(acc, count, factor, exactness, out);
}

// The three channels of a segment in one vector.
void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<float>>& taps,
                    const std::uint8_t* row, float* values) {
  const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
  for (size_t k = 0; k < segments.size(); ++k) {
    const AreaColumns& o = segments[k].offsets;
    const CubicTaps<float>& w = taps[k];
    // The weights pair with pixels as in CubicWith: near0 with the current pixel, near1 with the
    // next, far2 with the one after and far0 with the previous. The offsets count bytes from the
    // start of the row, not pixels.
    __m128 v = _mm_mul_ps(FourBytes(row + o.current), _mm_set1_ps(w.near0));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.next), _mm_set1_ps(w.near1)));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.afterNext), _mm_set1_ps(w.far2)));
    v = _mm_add_ps(v, _mm_mul_ps(FourBytes(row + o.previous), _mm_set1_ps(w.far0)));
    v = _mm_min_ps(_mm_max_ps(v, low), high);
    // Truncating after the clamp leaves whole numbers from 0 to 255, which the pass down then
    // combines. The store also spills one lane into the next segment's place, so segments must go
    // upwards and values needs room for one more at the end.
    _mm_storeu_ps(values + 3 * k, _mm_cvtepi32_ps(_mm_cvttps_epi32(v)));
  }
}

void CubicAcrossRow(const std::vector<HorizontalSegment>& segments, const std::vector<CubicTaps<double>>& taps,
                    const std::uint8_t* p, double* values) {
  for (size_t k = 0; k < segments.size(); ++k) {
    const AreaColumns& o = segments[k].offsets;
    for (int c = 0; c < 3; ++c) {
      // At takes the pixels from left to right, starting with the previous one, not in the order
      // of the weights in the float form.
      const double v = taps[k].At(p[o.previous + c], p[o.current + c], p[o.next + c], p[o.afterNext + c]);
      // Truncated like the float form, so the lines kept for the pass down hold whole numbers in
      // both.
      values[3 * k + size_t(c)] = std::trunc(v);
    }
  }
}

}  // namespace vorn
