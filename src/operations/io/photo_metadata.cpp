/*
 * Moves resolution and colour profile data between image parameters and the EXIF and ICC blocks
 * stored in files. On reading, the payload is stripped down to its TIFF block, kept in the
 * parameters, and searched for a resolution. On writing, the same search finds where the values
 * sit, and they are overwritten in place, so the rest of the block keeps its bytes and offsets. A
 * small block is built when there is none but a resolution has to be recorded. Malformed blocks
 * are treated as having no resolution rather than as errors.
 */
#include "operations/io/photo_metadata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "operations/io/icc_embedding.h"

namespace vorn {
namespace {

constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeSignedShort = 8;
constexpr std::uint16_t kTypeSignedLong = 9;
constexpr std::uint16_t kTypeSignedRational = 10;
constexpr std::uint16_t kUnitInch = 2;
constexpr std::uint16_t kUnitCentimetre = 3;
constexpr std::size_t kEntryBytes = 12;

// Byte access in the block's own order; every offset checked by the caller.
class TiffBytes {
 public:
  explicit TiffBytes(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    // The byte order is settled here once, so the first two bytes must be in place before the
    // object is made. Anything but MM is read as little-endian, and Valid then sorts out wrong
    // markers.
    bigEndian_ = bytes.size() >= 8 && bytes[0] == 'M' && bytes[1] == 'M';
  }

  bool Valid() const {
    if (bytes_.size() < 8) return false;
    const bool little = bytes_[0] == 'I' && bytes_[1] == 'I';
    // The 42 is read in the order the marker announced, so a marker that contradicts the data
    // fails.
    return (little || bigEndian_) && U16(2) == 42;
  }
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting after the first test avoids a sum that could overflow. In a block of 100 bytes,
    // offset 96 with length 8 fails because only 4 bytes remain.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint16_t U16(std::size_t at) const {
    return bigEndian_ ? static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1])
                      : static_cast<std::uint16_t>(bytes_[at + 1] << 8 | bytes_[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    return bigEndian_ ? std::uint32_t{U16(at)} << 16 | U16(at + 2) : std::uint32_t{U16(at + 2)} << 16 | U16(at);
  }
  void PutU16(std::size_t at, std::uint16_t value) {
    bytes_[at + (bigEndian_ ? 0 : 1)] = static_cast<std::uint8_t>(value >> 8);
    bytes_[at + (bigEndian_ ? 1 : 0)] = static_cast<std::uint8_t>(value);
  }
  void PutU32(std::size_t at, std::uint32_t value) {
    PutU16(at + (bigEndian_ ? 0 : 2), static_cast<std::uint16_t>(value >> 16));
    PutU16(at + (bigEndian_ ? 2 : 0), static_cast<std::uint16_t>(value));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
  bool bigEndian_ = false;
};

// Where one resolution value is kept: a rational's offset, or the entry's
// own value field for a whole number (some cameras write SHORT or LONG).
struct ResolutionValue {
  // Zero can mean absent because the block's header lies there, so no value can.
  std::size_t at = 0;  // 0: absent
  std::uint16_t type = kTypeRational;
};

// Where the first directory's resolution tags keep their values.
struct ResolutionPlaces {
  ResolutionValue x;
  ResolutionValue y;
  ResolutionValue unit;
};

bool IsRational(std::uint16_t type) { return type == kTypeRational || type == kTypeSignedRational; }
bool IsShort(std::uint16_t type) { return type == kTypeShort || type == kTypeSignedShort; }
bool IsWhole(std::uint16_t type) { return IsShort(type) || type == kTypeLong || type == kTypeSignedLong; }

// A SHORT occupies the first two bytes of the four-byte value field. Reading all four in a
// big-endian block would turn 300 (01 2C 00 00) into 19660800.
std::uint32_t WholeValue(const TiffBytes& tiff, ResolutionValue value) {
  return IsShort(value.type) ? tiff.U16(value.at) : tiff.U32(value.at);
}

void PutWhole(TiffBytes& tiff, ResolutionValue value, std::uint32_t number) {
  if (IsShort(value.type)) {
    tiff.PutU16(value.at, static_cast<std::uint16_t>(number));
  } else {
    tiff.PutU32(value.at, number);
  }
}

// Returns places whose offsets are already checked, so callers can read and write there without
// further tests. A damaged header or directory gives all places absent, and an unsuitable entry is
// skipped. If a tag is repeated, the last usable entry counts.
ResolutionPlaces FindResolution(const TiffBytes& tiff) {
  ResolutionPlaces places;
  if (!tiff.Valid()) return places;
  const std::uint32_t directory = tiff.U32(4);
  if (!tiff.Holds(directory, 2)) return places;
  const std::uint16_t count = tiff.U16(directory);
  if (!tiff.Holds(directory + 2, std::uint64_t{count} * kEntryBytes)) return places;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = directory + 2 + i * kEntryBytes;
    const std::uint16_t tag = tiff.U16(entry);
    const std::uint16_t type = tiff.U16(entry + 2);
    const std::uint32_t values = tiff.U32(entry + 4);
    if ((tag == kTagXResolution || tag == kTagYResolution) && values == 1) {
      ResolutionValue& value = tag == kTagXResolution ? places.x : places.y;
      if (IsRational(type)) {
        const std::uint32_t at = tiff.U32(entry + 8);
        // A rational takes 8 bytes and cannot fit in the entry, which holds its offset instead.
        // Offset 0 is refused because it would read as absent.
        if (at != 0 && tiff.Holds(at, 8)) value = {at, type};
      } else if (IsWhole(type)) {
        value = {entry + 8, type};
      }
    } else if (tag == kTagResolutionUnit && IsWhole(type) && values == 1) {
      places.unit = {entry + 8, type};
    }
  }
  return places;
}

std::optional<int> DotsPerInch(const TiffBytes& tiff, ResolutionValue value, std::uint32_t unit) {
  const bool rational = IsRational(value.type);
  const std::uint32_t numerator = rational ? tiff.U32(value.at) : WholeValue(tiff, value);
  const std::uint32_t denominator = rational ? tiff.U32(value.at + 4) : 1;
  // Signed types: a negative resolution says nothing.
  const std::uint32_t signBit = value.type == kTypeSignedShort ? 0x8000U : 0x80000000U;
  const bool isSigned =
      value.type == kTypeSignedShort || value.type == kTypeSignedLong || value.type == kTypeSignedRational;
  // Only the numerator needs this test. A negative denominator, read as unsigned, is at least 2^31
  // and thus larger than any numerator that passes, so the quotient falls below 1 and is refused
  // further down.
  if (isSigned && (numerator & signBit) != 0) return std::nullopt;
  if (numerator == 0 || denominator == 0) return std::nullopt;
  double dpi = static_cast<double>(numerator) / denominator;
  // 118 dots per centimetre become 299.72 and are rounded to 300.
  if (unit == kUnitCentimetre) dpi *= 2.54;
  if (dpi < 1.0 || dpi > 1e6) return std::nullopt;
  return static_cast<int>(std::nearbyint(dpi));
}

void PutResolution(TiffBytes& tiff, ResolutionValue value, int dpi) {
  // The upper limit keeps the number positive in a signed 16-bit field too, the narrowest type
  // accepted.
  const auto dots = static_cast<std::uint32_t>(std::clamp(dpi, 1, 32767));
  if (IsRational(value.type)) {
    tiff.PutU32(value.at, dots);
    tiff.PutU32(value.at + 4, 1);
  } else {
    PutWhole(tiff, value, dots);
  }
}

// Header, one directory of the three resolution tags, then the rationals.
std::vector<std::uint8_t> MinimalBlock() {
  constexpr std::size_t kDirectory = 8;
  constexpr std::size_t kRationals = kDirectory + 2 + 3 * kEntryBytes + 4;
  std::vector<std::uint8_t> bytes(kRationals + 16, 0);
  bytes[0] = 'I';
  bytes[1] = 'I';
  TiffBytes tiff(bytes);
  tiff.PutU16(2, 42);
  tiff.PutU32(4, kDirectory);
  tiff.PutU16(kDirectory, 3);
  const std::uint16_t tags[] = {kTagXResolution, kTagYResolution, kTagResolutionUnit};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t entry = kDirectory + 2 + i * kEntryBytes;
    tiff.PutU16(entry, tags[i]);
    tiff.PutU16(entry + 2, i < 2 ? kTypeRational : kTypeShort);
    tiff.PutU32(entry + 4, 1);
    if (i < 2) tiff.PutU32(entry + 8, static_cast<std::uint32_t>(kRationals + 8 * i));
  }
  return bytes;  // the next-directory offset after the entries stays 0
}

bool IsTiffHeader(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
}

}  // namespace

// Accepts a bare TIFF block, one behind an "Exif" prefix, or one behind a four-byte big-endian
// offset. With the offset form, 00 00 00 06 followed by the prefix gives a start of 4 + 6 = 10; an
// offset of 0 ends at 10 as well, since the prefix is then skipped separately. Whatever is found
// must begin with a TIFF header, otherwise the result is empty.
IOExif ExifFromPayload(const std::uint8_t* data, std::size_t size) {
  IOExif exif;
  if (data == nullptr) return exif;
  std::size_t start = 0;
  if (IsTiffHeader(data, size)) {
    // bare
  } else if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
    start = 6;
  } else if (size >= 4) {
    const std::uint64_t offset =
        std::uint64_t{data[0]} << 24 | std::uint64_t{data[1]} << 16 | std::uint64_t{data[2]} << 8 | data[3];
    // Keeps start within the payload, so the subtractions from size below cannot wrap.
    if (offset > size - 4) return exif;
    start = 4 + static_cast<std::size_t>(offset);
    // Some writers count the offset to "Exif\0\0" rather than past it.
    if (size - start >= 6 && std::memcmp(data + start, "Exif\0\0", 6) == 0) start += 6;
  }
  if (!IsTiffHeader(data + start, size - start)) return exif;
  exif.data.assign(data + start, data + size);
  return exif;
}

void StoreReadMetadata(TIOParamsVals& params, IOExif exif, std::vector<std::uint8_t> iccProfile) {
  params.EXIF = std::move(exif);
  params.ICCProfile = std::move(iccProfile);
  // Read from params because exif has been moved from. Without a usable resolution, the defaults
  // of ExifDpi replace whatever the parameters held.
  const ExifDpi dpi = ResolutionFromExif(params.EXIF).value_or(ExifDpi{});
  params.DpiX = dpi.x;
  params.DpiY = dpi.y;
}

std::optional<ExifDpi> ResolutionFromExif(const IOExif& exif) {
  // TiffBytes can also write and so needs a mutable buffer; the copy keeps the caller's block
  // untouched.
  std::vector<std::uint8_t> bytes = exif.data;
  const TiffBytes tiff(bytes);
  const ResolutionPlaces places = FindResolution(tiff);
  if (places.x.at == 0 || places.y.at == 0) return std::nullopt;
  const std::uint32_t unit = places.unit.at != 0 ? WholeValue(tiff, places.unit) : kUnitInch;
  if (unit != kUnitInch && unit != kUnitCentimetre) return std::nullopt;
  const auto x = DotsPerInch(tiff, places.x, unit);
  const auto y = DotsPerInch(tiff, places.y, unit);
  // One usable axis is not enough: either both are reported or neither.
  if (!x || !y) return std::nullopt;
  return ExifDpi{*x, *y};
}

IOExif ExifWithResolution(const IOExif& exif, ExifDpi dpi) {
  IOExif result;
  result.data = exif.Empty() ? MinimalBlock() : exif.data;
  TiffBytes tiff(result.data);
  const ResolutionPlaces places = FindResolution(tiff);
  // Tags are never added to an existing block: one that lacks either resolution comes back
  // unchanged.
  if (places.x.at == 0 || places.y.at == 0) return result;
  PutResolution(tiff, places.x, dpi.x);
  PutResolution(tiff, places.y, dpi.y);
  // The values just written are per inch. Left at centimetres, 300 would be read back as 762.
  if (places.unit.at != 0) PutWhole(tiff, places.unit, kUnitInch);
  return result;
}

// With no EXIF block, one is created only for a positive resolution other than 300 by 300. An
// existing block is passed on unchanged when either resolution is zero or negative, and otherwise
// gets the current values.
IOExif ExifToWrite(const TIOParamsVals& params) {
  const bool defaultResolution = params.DpiX == 300 && params.DpiY == 300;
  if (params.EXIF.Empty() && (defaultResolution || params.DpiX <= 0 || params.DpiY <= 0)) return {};
  if (params.DpiX <= 0 || params.DpiY <= 0) return params.EXIF;
  return ExifWithResolution(params.EXIF, ExifDpi{params.DpiX, params.DpiY});
}

// The pointer refers into params, so it is valid only while that profile exists unmodified. Null
// means there is no profile to write.
const std::vector<std::uint8_t>* ProfileToWrite(const TIOParamsVals& params) {
  return IsRgbIccProfile(params.ICCProfile) ? &params.ICCProfile : nullptr;
}

}  // namespace vorn
