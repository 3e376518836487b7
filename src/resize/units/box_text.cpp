/*
 * Turns box text into a number and back. Both directions go through RoundToDecimals, so typed and
 * shown values follow one rounding rule.
 */
#include "resize/units/box_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vorn {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

double RoundToDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return 0;
  const long double scale = std::pow(10.0L, decimals);
  // Scaled in extended precision so that 10.155 (really 10.15499...) stays
  // below the tie and only true ties round away from zero.
  return static_cast<double>(std::round(static_cast<long double>(value) * scale) / scale);
}

std::string FormatBoxValue(double value, int decimals) {
  double rounded = RoundToDecimals(value, decimals);
  // At 2 decimals -0.001 rounds to negative zero, which compares equal to 0 and is replaced by
  // plain 0.
  if (rounded == 0) rounded = 0;  // no "-0"
  // The largest double has 309 digits before the point, so 400 leaves ample room at 2 decimals.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return buffer;
}

double ParseBoxText(const std::string& text, int decimals) {
  std::string number = Trimmed(text);
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  // from_chars accepts a leading minus but no plus.
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
  // The whole text must be used up: "12cm", "1e3" and "1,234.5" (by now "1.234.5") all stop early
  // and read as 0.
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return 0;
  return RoundToDecimals(value, decimals);
}

}  // namespace vorn
