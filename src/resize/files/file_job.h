// One file's work in a resize or an edit of files: load through a
// TImageIO, change the image, save through the same TImageIO so that
// resolution, markers and format options carry over from the source.
// Reports failures instead of throwing.
#pragma once

#include <functional>
#include <string>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"

namespace vorn {

struct FileOutcome {
  bool ok = true;
  std::string reason;  // set when !ok
};

// Loads `source`, applies `edit` to the loaded image, writes `output`
// (creating its folder). A decode that aborted counts as a failure and
// writes nothing; a save that aborted (no writer, encoder error) leaves no
// file behind.
FileOutcome RunFileJob(const std::string& source, const std::string& output,
                       const std::function<void(TIEBitmap& image)>& edit);

// Loads `source` into `image` through `io`; false with a reason on failure.
FileOutcome LoadForJob(TImageIO& io, const std::string& source);

}  // namespace vorn
