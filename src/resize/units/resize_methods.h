// The resize-method list shared by the Resize page and the batch window:
// list index -> resampling filter, and the built-in entry texts (a language
// file may replace the texts, never the filters). Also the measure-unit list.
#pragma once

#include <array>
#include <optional>

#include "engine/resample.h"

namespace vorn {

struct ResizeMethod {
  const char* builtInText;
  TResampleFilter filter;
};

// Entry 2 says "Box" but passes bicubic: there is no box filter, and the
// preview window names the same filter "Bicubic filter".
inline constexpr std::array<ResizeMethod, 9> kResizeMethods{{
    {"Nearest Filter", rfNearest},
    {"Bilinear Filter", rfBilinear},
    {"Box Filter", rfBicubic},
    {"Triangle Filter", rfTriangle},
    {"Bell Filter", rfBell},
    {"B-Spline Filter", rfBSpline},
    {"Lanczos Filter", rfLanczos3},
    {"Mitchell Filter", rfMitchell},
    {"Hermite Filter", rfHermite},
}};

// The entry a language change selects ("B-Spline Filter").
inline constexpr int kDefaultResizeMethodIndex = 5;

// Empty for an index outside the list.
std::optional<TResampleFilter> ResizeMethodFilter(int index);

enum class MeasureUnit { Pixels = 0, Percent = 1, Cm = 2, Inches = 3 };

inline constexpr std::array<const char*, 4> kMeasureUnitTexts{{"Pixels", "%", "Cm", "Inches"}};
inline constexpr MeasureUnit kDefaultMeasureUnit = MeasureUnit::Percent;

// Decimals a size box shows in the unit: none for pixels and percent, two
// for physical sizes.
int DecimalsForUnit(MeasureUnit unit);

}  // namespace vorn
