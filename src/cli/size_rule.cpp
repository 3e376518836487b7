/*
 * Converts the text of size options into sides, boxes, edges and percentages, or throws a
 * UsageError. ParseBox splits at the x and leaves each half to ParseSideLength; `what` is the
 * option name that error messages start with.
 */
#include "cli/size_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cli/arg_parser.h"
#include "engine/resample.h"

namespace vorn::cli {
namespace {

struct UnitSuffix {
  const char* suffix;
  MeasureUnit unit;
};

// No entry is the ending of another, so their order does not matter. Text with none of them keeps
// SideLength's default unit.
constexpr UnitSuffix kSuffixes[] = {
    {"%", MeasureUnit::Percent}, {"cm", MeasureUnit::Cm}, {"in", MeasureUnit::Inches}, {"px", MeasureUnit::Pixels}};

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The length test comes first because the unsigned subtraction would wrap around for a shorter
  // text.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

SideLength ParseSideLength(const std::string& text, const std::string& what) {
  SideLength side;
  side.given = true;
  side.text = text;
  std::string number = text;
  for (const UnitSuffix& s : kSuffixes) {
    if (EndsWith(text, s.suffix)) {
      side.unit = s.unit;
      number = text.substr(0, text.size() - std::string(s.suffix).size());
      break;
    }
  }
  // Pixels must be whole numbers, other units may have fractions. Zero and negative values pass
  // here, since "-1" is a valid side; ParseBox is the stricter one.
  if (side.unit == MeasureUnit::Pixels) {
    const long long pixels = ParseInteger(number, what);
    if (pixels < INT32_MIN || pixels > INT32_MAX) throw UsageError(what + " is out of range");
    side.value = static_cast<double>(pixels);
  } else {
    side.value = ParseNumber(number, what);
  }
  return side;
}

void ParseBox(const std::string& text, const std::string& what, SideLength& width, SideLength& height) {
  const auto x = text.find('x');
  if (x == std::string::npos || text.find('x', x + 1) != std::string::npos || text == "x") {
    throw UsageError(what + " expects WIDTHxHEIGHT, not '" + text + "'");
  }
  // In "2048x" the x is at 4 and 4 + 1 equals the length, so the height stays not given.
  width = x == 0 ? SideLength{} : ParseSideLength(text.substr(0, x), what);
  height = x + 1 == text.size() ? SideLength{} : ParseSideLength(text.substr(x + 1), what);
  for (const SideLength* side : {&width, &height}) {
    if (side->given && side->value <= 0) throw UsageError(what + " needs sides above 0, not '" + text + "'");
  }
}

int ParseEdge(const std::string& text, const std::string& what) {
  const long long edge = ParseInteger(text, what);
  if (edge < 1 || edge > INT32_MAX) throw UsageError(what + " must be a whole number of pixels above 0");
  return static_cast<int>(edge);
}

double ParsePercent(const std::string& text, const std::string& what) {
  const double percent = ParseNumber(EndsWith(text, "%") ? text.substr(0, text.size() - 1) : text, what);
  if (percent <= 0 || percent > 1e6) throw UsageError(what + " must be a percentage above 0");
  return percent;
}

}  // namespace vorn::cli
