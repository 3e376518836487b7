// The level tables of HistAutoEqualize, apart so they can be checked on
// their own. Pure functions.
#pragma once

#include <array>
#include <cstdint>

namespace vorn {

using GreyHistogram = std::array<std::int64_t, 256>;

// Output range low[k]..high[k] of every input grey level k.
struct LevelRanges {
  std::array<std::uint8_t, 256> low{};
  std::array<std::uint8_t, 256> high{};
};

// Spreads the histogram over the 256 output levels, each level taking
// pixelCount / 256 pixels; `pixelCount` is the image's full pixel count,
// which may exceed the histogram's total.
LevelRanges ComputeLevelRanges(const GreyHistogram& counts, std::int64_t pixelCount);

}  // namespace vorn
