/*
 * Reads facts from an EXIF block and rewrites it with the edits asked for, using exiv2. Each
 * public function decodes the bytes afresh through Parse; the two queries fall back to a default
 * when that fails, while EditExif throws. An edit decodes, applies the changes to the tag list and
 * encodes again in the byte order that decoding reported. The one piece of state shared between
 * calls is the flag that silences the library's log.
 */
#include "operations/metadata/exif_edit.h"

#include <exiv2/exiv2.hpp>
#include <limits>
#include <mutex>
#include <string>

namespace vorn {
namespace {

constexpr int kUpright = 1;
constexpr int kLastOrientation = 8;

// exiv2 reports oddities of the files it reads on standard error; the
// command-line tool's error stream is for its own one-line reasons.
void QuietenExiv2() {
  // The log level is global to the process, so it is set once even when several threads arrive
  // together.
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

bool Parse(const IOExif& exif, Exiv2::ExifData& data, Exiv2::ByteOrder& order) {
  QuietenExiv2();
  // The decoder takes a 32-bit length; a larger block would be silently cut by the cast below.
  if (exif.data.empty() || exif.data.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  try {
    order = Exiv2::ExifParser::decode(data, exif.data.data(), static_cast<std::uint32_t>(exif.data.size()));
  } catch (const std::exception&) {
    return false;
  }
  return order != Exiv2::invalidByteOrder;
}

void EraseGroup(Exiv2::ExifData& data, const std::string& group) {
  for (auto it = data.begin(); it != data.end();) {
    // Erasing invalidates the iterator and returns the next one, so the loop steps forward itself
    // only past entries it keeps.
    it = it->groupName() == group ? data.erase(it) : std::next(it);
  }
}

// Sets a tag the block already has; a missing tag stays missing.
template <typename Value>
void UpdateIfPresent(Exiv2::ExifData& data, const char* key, const Value& value) {
  const auto it = data.findKey(Exiv2::ExifKey(key));
  // The C++ type of the value selects the EXIF type stored, which is why callers cast to 16 or 32
  // bits.
  if (it != data.end()) *it = value;
}

void UpdateResolution(Exiv2::ExifData& data, const char* key, int dpi) {
  const auto it = data.findKey(Exiv2::ExifKey(key));
  if (it == data.end()) return;
  // Resolutions are rationals, so 300 is written as "300/1".
  it->setValue(std::to_string(dpi) + "/1");
  // The number is now in dots per inch whatever unit the block used.
  UpdateIfPresent(data, "Exif.Image.ResolutionUnit", static_cast<std::uint16_t>(2));
}

void ApplyEdits(Exiv2::ExifData& data, const ExifEdits& edits) {
  if (edits.resetOrientation) UpdateIfPresent(data, "Exif.Image.Orientation", static_cast<std::uint16_t>(kUpright));
  if (edits.dropThumbnail) Exiv2::ExifThumb(data).erase();
  if (edits.stripLocation) {
    EraseGroup(data, "GPSInfo");
    // The pointer to the GPS directory sits in the main image group, so EraseGroup does not reach
    // it.
    const auto pointer = data.findKey(Exiv2::ExifKey("Exif.Image.GPSTag"));
    if (pointer != data.end()) data.erase(pointer);
  }
  if (edits.width) UpdateIfPresent(data, "Exif.Photo.PixelXDimension", static_cast<std::uint32_t>(*edits.width));
  if (edits.height) UpdateIfPresent(data, "Exif.Photo.PixelYDimension", static_cast<std::uint32_t>(*edits.height));
  if (edits.dpiX) UpdateResolution(data, "Exif.Image.XResolution", *edits.dpiX);
  if (edits.dpiY) UpdateResolution(data, "Exif.Image.YResolution", *edits.dpiY);
}

}  // namespace

int ExifOrientation(const IOExif& exif) {
  Exiv2::ExifData data;
  Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
  if (!Parse(exif, data, order)) return kUpright;
  const auto it = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  // A tag can be present with no values, which leaves nothing to convert.
  if (it == data.end() || it->count() == 0) return kUpright;
  const long value = it->toLong();
  return value >= kUpright && value <= kLastOrientation ? static_cast<int>(value) : kUpright;
}

bool ExifHasLocation(const IOExif& exif) {
  Exiv2::ExifData data;
  Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
  if (!Parse(exif, data, order)) return false;
  for (const auto& datum : data) {
    if (datum.groupName() == "GPSInfo") return true;
  }
  return false;
}

IOExif EditExif(const IOExif& exif, const ExifEdits& edits) {
  Exiv2::ExifData data;
  Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
  if (!Parse(exif, data, order)) throw ExifEditError("the EXIF block is damaged");
  ApplyEdits(data, edits);
  std::vector<std::uint8_t> bytes = exif.data;  // written in place where the layout allows
  Exiv2::Blob blob;
  try {
    const Exiv2::WriteMethod method =
        Exiv2::ExifParser::encode(blob, bytes.data(), static_cast<std::uint32_t>(bytes.size()), order, data);
    // An intrusive write means the block was rebuilt in blob. Otherwise exiv2 has updated bytes
    // directly and left blob empty, so copying it then would lose the result.
    if (method == Exiv2::wmIntrusive) bytes.assign(blob.begin(), blob.end());
  } catch (const std::exception& e) {
    throw ExifEditError(std::string("the EXIF block cannot be rewritten: ") + e.what());
  }
  return IOExif{std::move(bytes)};
}

}  // namespace vorn
