// EXIF, resolution and colour profile of today's web and camera formats
// (WebP, AVIF, HEIF, JPEG XL), whose only place for a resolution is their
// EXIF block (IOExif: TIFF-structured bytes). Pure functions on bytes; a
// damaged block is read as holding no resolution and is never read outside
// its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "operations/io/io_params.h"

namespace vorn {

struct ExifDpi {
  int x = 300;
  int y = 300;
};

// The TIFF-structured block inside an EXIF payload as the formats store
// it: bare, after "Exif\0\0", or after a 4-byte offset to the header (the
// ISO media files' Exif item and JPEG XL's box). Empty when no TIFF header
// is found.
IOExif ExifFromPayload(const std::uint8_t* data, std::size_t size);

// What a reader of those formats learnt: the EXIF block, the colour profile
// and the resolution the EXIF states (300 x 300 without one).
void StoreReadMetadata(TIOParamsVals& params, IOExif exif, std::vector<std::uint8_t> iccProfile);

// XResolution and YResolution of the first directory in dots per inch
// (a centimetre unit converted, rounded), when both are there and sound.
std::optional<ExifDpi> ResolutionFromExif(const IOExif& exif);

// `exif` carrying `dpi`: the resolution tags it already has are set in
// place (unit inch); a block without them is left as it is, since adding
// tags would mean rewriting every offset in it. An empty block becomes a
// minimal one holding only the resolution.
IOExif ExifWithResolution(const IOExif& exif, ExifDpi dpi);

// The EXIF a writer of those formats stores: the parameters' block with
// their resolution; empty when there is neither a block nor a resolution
// other than the 300 a load gives a file without one.
IOExif ExifToWrite(const TIOParamsVals& params);

// The colour profile those writers store: the parameters' profile when it
// describes RGB pixels, always (these formats have no rule that leaves it
// out, and a photo's colours must not shift); null for none.
const std::vector<std::uint8_t>* ProfileToWrite(const TIOParamsVals& params);

}  // namespace vorn
