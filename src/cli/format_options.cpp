/*
 * Declares the format switches for the subcommand's parser and turns their parsed values into
 * FormatWriterOptions. Numeric options that are absent keep the struct's defaults.
 */
#include "cli/format_options.h"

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
    // Checked before the cast to int, so a huge value cannot wrap into the range.
    if (*speed < 0 || *speed > 10) throw UsageError("--avif-speed must be between 0 and 10");
    options.avifSpeed = static_cast<int>(*speed);
  }
  options.avifLossless = parsed.Has("avif-lossless");
  if (auto distance = parsed.Number("jxl-distance")) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(*distance >= 0.01 && *distance <= 25.0)) throw UsageError("--jxl-distance must be between 0.01 and 25");
    options.jxlDistance = *distance;
  }
  if (parsed.Has("jxl-lossless")) {
    if (options.jxlDistance) throw UsageError("--jxl-lossless and --jxl-distance exclude each other");
    // Lossless is stored as distance 0, a value the range check above refuses from --jxl-distance,
    // so here only this switch can set it.
    options.jxlDistance = 0.0;
  }
  return options;
}

}  // namespace vorn::cli
