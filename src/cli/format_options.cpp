/*
 * Reads the WebP, AVIF and JPEG XL switches into FormatWriterOptions and later copies them into
 * the writer parameters. Range checks happen while reading, so ApplyFormatOptions can assign
 * without testing again.
 */
#include "cli/format_options.h"

#include <cmath>

namespace vorn::cli {

const std::vector<OptionSpec>& FormatOptionSpecs() {
  static const std::vector<OptionSpec> specs = {{"webp-lossless", 0, false},
                                                {"avif-speed", 0, true},
                                                {"avif-lossless", 0, false},
                                                {"jxl-distance", 0, true},
                                                {"jxl-lossless", 0, false}};
  return specs;
}

FormatWriterOptions ReadFormatOptions(const ParsedArgs& parsed) {
  FormatWriterOptions options;
  options.webpLossless = parsed.Has("webp-lossless");
  if (auto speed = parsed.Integer("avif-speed")) {
    if (*speed < 0 || *speed > 10) throw UsageError("--avif-speed must be between 0 and 10");
    options.avifSpeed = static_cast<int>(*speed);
  }
  options.avifLossless = parsed.Has("avif-lossless");
  if (auto distance = parsed.Number("jxl-distance")) {
    // Zero is out of range here; lossless output is requested through its own switch, which stores
    // 0.0 below.
    if (!(*distance >= 0.01 && *distance <= 25.0)) throw UsageError("--jxl-distance must be between 0.01 and 25");
    options.jxlDistance = *distance;
  }
  if (parsed.Has("jxl-lossless")) {
    if (options.jxlDistance) throw UsageError("--jxl-lossless and --jxl-distance exclude each other");
    options.jxlDistance = 0.0;
  }
  return options;
}

double JxlDistanceForQuality(int quality) {
  // The curve the reference encoder uses for its own quality setting.
  if (quality >= 100) return 0.0;
  // Quality 90 gives 0.1 + 10 * 0.09 = 1.0, and quality 30 gives 6.4. Below 30 the distance grows
  // exponentially: quality 20 gives 6.4 + 6.25 / 6.25 = 7.4.
  if (quality >= 30) return 0.1 + (100 - quality) * 0.09;
  return 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
}

void ApplyFormatOptions(const FormatWriterOptions& options, std::optional<int> quality, TIOParamsVals& params) {
  if (quality) {
    params.WEBP_Quality = *quality;
    params.AVIF_Quality = *quality;
    params.JXL_Distance = JxlDistanceForQuality(*quality);
  }
  // The specific options come after `quality` so that they win: quality 80 sets a distance of 1.9,
  // which --jxl-distance 3 then replaces. An unset switch leaves the parameter untouched.
  if (options.webpLossless) params.WEBP_Lossless = true;
  if (options.avifSpeed) params.AVIF_Speed = *options.avifSpeed;
  if (options.avifLossless) params.AVIF_Lossless = true;
  if (options.jxlDistance) params.JXL_Distance = *options.jxlDistance;
}

}  // namespace vorn::cli
