// The writer options of today's formats that a resize of files may set: the
// WebP, AVIF and JPEG XL modes, and a quality for their lossy modes. What is
// not given keeps the parameters' defaults, so outputs stay as they were.
#pragma once

#include <optional>

#include "operations/io/io_params.h"

namespace vorn {

struct FormatWriterOptions {
  bool webpLossless = false;
  std::optional<int> avifSpeed;  // 0..10
  bool avifLossless = false;
  std::optional<double> jxlDistance;  // 0 (lossless) .. 25
};

// `quality` (1..100, when given) sets WebP's and AVIF's quality and JPEG
// XL's distance unless the options name their own.
void ApplyFormatOptions(const FormatWriterOptions& options, std::optional<int> quality, TIOParamsVals& params);

// The JPEG XL distance for a quality 1..100: 100 is lossless, 90 the
// encoder's visually lossless 1.0, lower qualities farther.
double JxlDistanceForQuality(int quality);

}  // namespace vorn
