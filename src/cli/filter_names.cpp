/*
 * Maps command-line names to resampling filters from a single table, which also supplies the list
 * of names for messages. An entry added to the table is therefore both accepted and listed.
 */
#include "cli/filter_names.h"

#include <algorithm>
#include <cctype>

namespace vorn::cli {
namespace {

struct NamedFilter {
  const char* name;
  TResampleFilter filter;
};

// Names must be in lower case, because FilterFromName lowers only the user's text: "Lanczos3" is
// looked up as "lanczos3".
constexpr NamedFilter kFilters[] = {
    {"none", rfNone},           {"triangle", rfTriangle},     {"hermite", rfHermite},   {"bell", rfBell},
    {"bspline", rfBSpline},     {"lanczos3", rfLanczos3},     {"mitchell", rfMitchell}, {"nearest", rfNearest},
    {"linear", rfLinear},       {"fastlinear", rfFastLinear}, {"bilinear", rfBilinear}, {"bicubic", rfBicubic},
    {"projectbw", rfProjectBW}, {"projectwb", rfProjectWB},
};

}  // namespace

std::optional<TResampleFilter> FilterFromName(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter matters: std::tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& entry : kFilters) {
    if (lower == entry.name) return entry.filter;
  }
  return std::nullopt;
}

std::string FilterNameList() {
  std::string list;
  for (const auto& entry : kFilters) {
    if (!list.empty()) list += " | ";
    list += entry.name;
  }
  return list;
}

}  // namespace vorn::cli
