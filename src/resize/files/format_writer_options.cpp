/*
 * Turns one quality number into settings for three formats, then applies the explicitly given
 * options last so that they overwrite what the quality set.
 */
#include "resize/files/format_writer_options.h"

#include <cmath>

namespace vorn {

double JxlDistanceForQuality(int quality) {
  // The curve the reference encoder uses for its own quality setting.
  if (quality >= 100) return 0.0;
  if (quality >= 30) return 0.1 + (100 - quality) * 0.09;
  // Quality 20 gives 6.4 + 2.5^2 / 6.25 = 7.4; the linear branch above ends at 6.4 for quality 30.
  return 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
}

void ApplyFormatOptions(const FormatWriterOptions& options, std::optional<int> quality, TIOParamsVals& params) {
  if (quality) {
    params.WEBP_Quality = *quality;
    params.AVIF_Quality = *quality;
    params.JXL_Distance = JxlDistanceForQuality(*quality);
  }
  if (options.webpLossless) params.WEBP_Lossless = true;
  if (options.avifSpeed) params.AVIF_Speed = *options.avifSpeed;
  if (options.avifLossless) params.AVIF_Lossless = true;
  if (options.jxlDistance) params.JXL_Distance = *options.jxlDistance;
}

}  // namespace vorn
