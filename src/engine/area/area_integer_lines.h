// The loops of the integer area rows over whole lines of 16-bit sums.
// Callers have checked that no sum passes 65535, so the 16-bit lanes never
// wrap and the order of the additions is free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/area/area_exact_taps.h"

namespace vorn {

// Whole-number weights of consecutive source lines (rows or columns) per
// destination line.
using IntegerTaps = TapTable<std::uint16_t>;

// line = the sum of weights[r] x rows[r], over count bytes.
void SumRowsDown(const std::uint8_t* const* rows, const std::uint16_t* weights, size_t taps, std::uint16_t* line,
                 size_t count);

// out = the low byte of (the sum of weights[r] x lines[r]) >> shift, over
// count values. `out` is a destination row, streamed where the vector
// loop runs (see RowWrite).
void SumLinesDown(const std::uint16_t* const* lines, const std::uint16_t* weights, size_t taps, int shift,
                  std::uint8_t* out, size_t count);

// acc (+)= height x clamp(weights x rows, 0, high) over count values, the
// four rows above, at, below and after; `first` assigns. The weighted sums
// must stay within 16 bits signed.
void AddClampedCubicDown(const std::uint8_t* const* rows, const std::int16_t* weights, std::int16_t high,
                         std::uint16_t height, std::uint16_t* acc, size_t count, bool first);

// out = the low byte of line >> shift, over count values.
void ShiftToBytes(const std::uint16_t* line, int shift, std::uint8_t* out, size_t count);

// The sum across of the integer rows, over the column table the float rows
// use.
class IntegerColumns {
 public:
  IntegerColumns(const IntegerTaps& taps, int sourceWidth);

  // Values a line across must hold past its last pixel's three, and that
  // `out` must have room for past its last destination pixel's: the loop
  // moves eight values at a time.
  static constexpr size_t kPadding = 5;

  // out[3d + c] = the sum of column d's weights x line[3 x its pixels + c].
  void SumAcross(const std::uint16_t* line, std::uint16_t* out) const;

 private:
  // Columns [from, end) one at a time.
  void SumAcrossFrom(size_t from, const std::uint16_t* line, std::uint16_t* out) const;
  // Two columns per 256-bit vector; returns the columns done.
  size_t SumAcrossInPairs(const std::uint16_t* line, std::uint16_t* out) const;

  ColumnTable<std::uint16_t> table_;
  // Every tap's weight is 1 (shrinking by a whole ratio, where each
  // column is a plain sum): the loop needs no multiplies.
  bool unitWeights_;
};

}  // namespace vorn
