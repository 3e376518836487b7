// What a resized output's metadata becomes: everything but the colour
// profile dropped, or the location dropped (EXIF and XMP), and the EXIF
// block brought in line with the written picture (orientation, thumbnail,
// size, resolution). Works on the parameters a load filled, before the
// save through the same parameters.
#pragma once

#include <optional>

#include "operations/io/io_params.h"

namespace vorn {

struct MetadataEdits {
  bool strip = false;                // all but the ICC profile
  bool stripLocation = false;        // GPS tags of EXIF and XMP
  bool pixelsTurnedUpright = false;  // Orientation := 1, thumbnail dropped
  // The written picture, stated in the EXIF tags that hold it; not set:
  // those tags stay as they are.
  std::optional<int> width, height, dpiX, dpiY;
};

// An EXIF block that cannot be edited is dropped when the edit protects
// privacy or truth (location, orientation), and kept otherwise; an XMP
// packet that cannot be read loses to a location strip the same way.
void EditMetadata(TIOParamsVals& params, const MetadataEdits& edits);

}  // namespace vorn
