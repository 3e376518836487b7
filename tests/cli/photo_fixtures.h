// Small photo-like files for the `vorn resize` tests: JPEGs with an EXIF
// block (orientation, location, a thumbnail) and colour profiles, made in
// the test so that each shows one fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/io_params.h"

namespace vorn::test {

struct ExifFixture {
  int orientation = 0;  // 0: no Orientation tag
  bool location = false;
  bool thumbnail = false;
};

// An EXIF block with a camera make, a date and what `fixture` asks for.
IOExif MakeExif(const ExifFixture& fixture);

// Tag values read back from an EXIF block, "" when missing.
std::string ExifTag(const IOExif& exif, const std::string& key);
bool ExifHasThumbnail(const IOExif& exif);

// An Adobe RGB (1998) profile: its primaries, D65 and a 563/256 gamma.
std::vector<std::uint8_t> AdobeRgbProfile();

// Adobe RGB to sRGB by the published matrices and curves, in double
// precision: the reference a conversion is checked against.
RgbTriple AdobeToSrgbReference(RgbTriple adobe);

// Writes `image` to `path` (format by extension) with the given EXIF block,
// colour profile and further JPEG markers.
void SavePicture(TIEBitmap& image, const std::string& path, const IOExif& exif,
                 const std::vector<std::uint8_t>& profile, const std::vector<IOMarker>& markers = {});

// An XMP APP1 marker stating a creator and a location.
IOMarker XmpMarkerWithLocation();

}  // namespace vorn::test
