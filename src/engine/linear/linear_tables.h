// Position tables of the fast linear and 1-bit linear paths: which source
// pixels each destination pixel reads and with what fraction. Pure functions,
// built once per axis.
#pragma once

#include <vector>

namespace vorn {

// Interpolation fractions have 17 bits: fine enough that a 255-step
// difference still moves by less than 1/500 of a level per unit, while
// (difference x fraction) stays inside 32 bits.
constexpr int kFractionBits = 17;
constexpr int kFractionOne = 1 << kFractionBits;

// c0 + floor((c1 - c0) * fraction / 2^17): always between c0 and c1.
inline int Interpolate(int c0, int c1, int fraction) { return c0 + (((c1 - c0) * fraction) >> kFractionBits); }

// dw / sw (or dh / sh), the ratio that chooses between interpolating (above
// 1) and averaging.
double LinearRatio(int sourceLength, int destLength);

// For each destination column i: q = the left source pixel, p = the
// fraction toward the next one, r = the last pixel of its averaging range.
struct LinearColumns {
  std::vector<int> q;
  std::vector<int> p;
  std::vector<int> r;
};
LinearColumns BuildLinearColumns(int sourceLength, int destLength, double ratio);

// Rows a destination row blends when enlarging: row + (next - row) x fraction.
struct InterpolatedRow {
  int row;
  int next;
  int fraction;
};
InterpolatedRow InterpolatedRowFor(int j, double ratio, int sourceLength);

// Rows a destination row averages when shrinking, both inclusive.
struct AveragedRows {
  int first;
  int last;
};
AveragedRows AveragedRowsFor(int j, double ratio, int sourceLength, int destLength);

}  // namespace vorn
