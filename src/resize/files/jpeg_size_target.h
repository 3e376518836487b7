// Writing a JPEG within a byte budget: the highest quality that fits, found
// by bisection between a floor and a ceiling; when even the floor does not
// fit, the picture is made 10% smaller on each side and tried again.
#pragma once

#include <functional>
#include <string>

#include "resize/files/file_job.h"
#include "resize/units/size_model.h"

namespace vorn {

// The lowest quality tried before the size steps down.
inline constexpr int kLowestTargetQuality = 40;

struct ByteTargetResult {
  FileOutcome outcome;
  int quality = 0;
  PixelSize written;
};

// Shapes a fresh copy of the source into `target` at `factor` of the
// planned size (1 first, then 0.9, 0.81, ...).
using ShapeAt = std::function<void(TIEBitmap& target, double factor)>;

// `io` is attached to the buffer that is written; its parameters are used
// as they are but for the quality. `source` is the unshaped picture and is
// not changed. Trials go to a hidden file beside `output`, which is
// replaced only by the result that fits; nothing is left behind on failure.
ByteTargetResult SaveWithinBytes(TImageIO& io, TIEBitmap& source, const std::string& output, long long maxBytes,
                                 int ceilingQuality, const ShapeAt& shape);

}  // namespace vorn
