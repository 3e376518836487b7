// The resampling filters by their command-line names.
#pragma once

#include <optional>
#include <string>

#include "engine/resample.h"

namespace vorn::cli {

std::optional<TResampleFilter> FilterFromName(const std::string& name);
// "none | triangle | ..." for help texts.
std::string FilterNameList();

}  // namespace vorn::cli
