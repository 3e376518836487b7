// Reading and editing a picture's EXIF block (IOExif: the TIFF-structured
// bytes behind "Exif\0\0"). Pure functions on bytes, safe from any thread;
// exiv2 does the parsing and the writing.
//
// A block exiv2 cannot parse reads as orientation 1 and no location; an
// edit of such a block fails (ExifEditError) and leaves it to the caller
// whether to drop it or give up the file.
#pragma once

#include <optional>
#include <stdexcept>

#include "operations/io/io_params.h"

namespace vorn {

class ExifEditError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The EXIF Orientation tag, 1..8; 1 when the tag is missing, out of range or
// the block is damaged.
int ExifOrientation(const IOExif& exif);

// Whether the block holds location tags (a GPS directory with any entry).
bool ExifHasLocation(const IOExif& exif);

struct ExifEdits {
  bool resetOrientation = false;  // Orientation := 1 (pixels already turned)
  bool dropThumbnail = false;     // the embedded preview no longer matches
  bool stripLocation = false;     // every GPS tag and the GPS directory
  // The written picture's size and resolution, into the tags that state them
  // (only tags the block already has are changed).
  std::optional<int> width, height;
  std::optional<int> dpiX, dpiY;
};

// `exif` with the edits made; the other tags are kept as they are. Throws
// ExifEditError when the block cannot be parsed or written.
IOExif EditExif(const IOExif& exif, const ExifEdits& edits);

}  // namespace vorn
