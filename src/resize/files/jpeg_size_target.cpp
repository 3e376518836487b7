#include "resize/files/jpeg_size_target.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr double kSizeStep = 0.9;
// Below this the picture says nothing any more; a budget that even this
// cannot meet (the metadata alone may be larger) is reported as a failure.
constexpr int kSmallestSide = 16;

struct Trial {
  TImageIO& io;
  std::string path;

  // The size of the file at `quality`, or -1 when the encoder failed.
  long long BytesAt(int quality) {
    io.Params().JPEG_Quality = quality;
    try {
      io.SaveToFile(path);
    } catch (const std::exception&) {
      return -1;
    }
    if (io.Aborted()) return -1;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
  }

  bool FitsAt(int quality, long long maxBytes) {
    const long long bytes = BytesAt(quality);
    return bytes >= 0 && bytes <= maxBytes;
  }
};

std::string TrialPath(const std::string& output) {
  const fs::path path(output);
  return (path.parent_path() / ("." + path.stem().string() + ".vorn-trial.jpg")).string();
}

// The highest quality in [floor, ceiling] whose file fits, or 0; the trial
// file holds that quality's encoding when one fits.
int BestQuality(Trial& trial, long long maxBytes, int floor, int ceiling) {
  if (trial.FitsAt(ceiling, maxBytes)) return ceiling;
  if (ceiling == floor || !trial.FitsAt(floor, maxBytes)) return 0;
  int fits = floor;
  int tooBig = ceiling;
  int last = floor;
  while (tooBig - fits > 1) {
    last = (fits + tooBig) / 2;
    (trial.FitsAt(last, maxBytes) ? fits : tooBig) = last;
  }
  // The file on disk is the last try's; the chosen quality is written again
  // when it was not the last.
  if (last != fits && !trial.FitsAt(fits, maxBytes)) return 0;
  return fits;
}

}  // namespace

ByteTargetResult SaveWithinBytes(TImageIO& io, TIEBitmap& source, const std::string& output, long long maxBytes,
                                 int ceilingQuality, const ShapeAt& shape) {
  ByteTargetResult result;
  TIEBitmap& target = *io.AttachedBitmap();
  Trial trial{io, TrialPath(output)};
  const int ceiling = std::clamp(ceilingQuality, kLowestTargetQuality, 100);
  for (double factor = 1.0;; factor *= kSizeStep) {
    try {
      target.Assign(source);
      shape(target, factor);
    } catch (const std::exception& e) {
      result.outcome = FileOutcome{false, std::string("processing failed: ") + e.what()};
      break;
    }
    result.quality = BestQuality(trial, maxBytes, kLowestTargetQuality, ceiling);
    result.written = {target.Width(), target.Height()};
    if (result.quality > 0) {
      std::error_code error;
      fs::rename(trial.path, output, error);
      if (error) result.outcome = FileOutcome{false, "cannot write '" + output + "': " + error.message()};
      break;
    }
    if (std::min(target.Width(), target.Height()) <= kSmallestSide) {
      result.outcome =
          FileOutcome{false, "cannot fit in " + std::to_string(maxBytes) + " bytes, even small and at quality 40"};
      break;
    }
  }
  std::error_code ignored;
  fs::remove(trial.path, ignored);
  if (!result.outcome.ok) result.quality = 0;
  return result;
}

}  // namespace vorn
