#include "operations/metadata/metadata_edits.h"

#include <algorithm>
#include <string>

#include "operations/io/jpeg/jpeg_metadata.h"
#include "operations/metadata/exif_edit.h"
#include "operations/metadata/xmp_location.h"

namespace vorn {
namespace {

bool MarkerStartsWith(const IOMarker& marker, const std::string& id) {
  return marker.data.size() >= id.size() && std::equal(id.begin(), id.end(), marker.data.begin());
}

// Everything but the colour profile goes: EXIF, IPTC, comments, XMP and
// every other APPn marker.
void StripMetadata(TIOParamsVals& params) {
  static const std::string kIccId("ICC_PROFILE\0", 12);
  constexpr std::uint8_t kMarkerAPP2 = 0xE2;
  params.EXIF = {};
  params.IPTC = {};
  params.Comments.clear();
  std::erase_if(params.JPEG_MarkerList,
                [](const IOMarker& m) { return m.code != kMarkerAPP2 || !MarkerStartsWith(m, kIccId); });
}

// XMP repeats the GPS tags; its packet loses them too. Extended XMP (split
// over several markers) cannot be checked piece by piece and goes whole.
void StripXmpLocation(TIOParamsVals& params) {
  static const std::string kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
  static const std::string kExtendedXmpId("http://ns.adobe.com/xmp/extension/\0", 35);
  auto& list = params.JPEG_MarkerList;
  std::erase_if(list, [](const IOMarker& m) { return m.code == kMarkerAPP1 && MarkerStartsWith(m, kExtendedXmpId); });
  for (auto it = list.begin(); it != list.end();) {
    if (it->code != kMarkerAPP1 || !MarkerStartsWith(*it, kXmpId)) {
      ++it;
      continue;
    }
    const auto packet = XmpWithoutLocation(std::string(it->data.begin() + kXmpId.size(), it->data.end()));
    if (!packet || packet->size() + kXmpId.size() > kMaxMarkerPayload) {
      it = list.erase(it);
      continue;
    }
    it->data.assign(kXmpId.begin(), kXmpId.end());
    it->data.insert(it->data.end(), packet->begin(), packet->end());
    ++it;
  }
}

// The EXIF edits asked for; empty when the block stays as it is.
std::optional<ExifEdits> ExifEditsFor(const MetadataEdits& edits) {
  ExifEdits exif;
  exif.resetOrientation = exif.dropThumbnail = edits.pixelsTurnedUpright;
  exif.stripLocation = edits.stripLocation;
  exif.width = edits.width;
  exif.height = edits.height;
  exif.dpiX = edits.dpiX;
  exif.dpiY = edits.dpiY;
  const bool any =
      edits.pixelsTurnedUpright || edits.stripLocation || edits.width || edits.height || edits.dpiX || edits.dpiY;
  return any ? std::optional<ExifEdits>(exif) : std::nullopt;
}

}  // namespace

void EditMetadata(TIOParamsVals& params, const MetadataEdits& edits) {
  if (edits.strip) {
    StripMetadata(params);
    return;
  }
  if (edits.stripLocation) StripXmpLocation(params);
  if (params.EXIF.Empty()) return;
  const auto exif = ExifEditsFor(edits);
  if (!exif) return;
  try {
    params.EXIF = EditExif(params.EXIF, *exif);
  } catch (const ExifEditError&) {
    if (exif->stripLocation || exif->resetOrientation) params.EXIF = {};
  }
}

}  // namespace vorn
