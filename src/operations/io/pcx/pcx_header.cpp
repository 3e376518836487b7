/*
 * Converts between the raw header bytes of a PCX picture and a PcxHeader. Parsing checks the
 * marker, encoding, plane layout, size and line length before it returns, so a caller gets a
 * complete header or an IOCodecError. Building makes no checks: it narrows the values to one- and
 * two-byte fields and relies on the caller for their range.
 */
#include "operations/io/pcx/pcx_header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

// Byte offsets of the header fields.
enum : int {
  kManufacturerAt = 0,
  kVersionAt = 1,
  kEncodingAt = 2,
  kBitsAt = 3,
  kXMinAt = 4,
  kYMinAt = 6,
  kXMaxAt = 8,
  kYMaxAt = 10,
  kDpiXAt = 12,
  kDpiYAt = 14,
  kPaletteAt = 16,
  kPlanesAt = 65,
  kBytesPerLineAt = 66,
};

bool KnownLayout(int planes, int bits) {
  if (planes == 1) return bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (bits == 1) return planes >= 2 && planes <= 4;
  return planes == 3 && bits == 8;
}

// Both corners are inclusive: 0 and 639 give 640, and 0 and 65535 give 65536, which is why the
// result is an int. A high corner below the low one gives zero or less, which ParsePcxHeader
// rejects.
int Extent(const std::uint8_t* bytes, int minAt, int maxAt) {
  const int low = GetLE16(bytes + minAt);
  const int high = GetLE16(bytes + maxAt);
  return high - low + 1;
}

}  // namespace

PcxLayout PcxHeader::Layout() const {
  if (planes == 1 && bitsPerPixel == 1) return PcxLayout::Bilevel;
  if (planes == 3 && bitsPerPixel == 8) return PcxLayout::TrueColour;
  return PcxLayout::Indexed;
}

// The pointer carries no length, so the caller must supply the bytes up to offset 67, the last one
// read here.
PcxHeader ParsePcxHeader(const std::uint8_t* bytes) {
  if (bytes[kManufacturerAt] != kPcxManufacturer) throw IOCodecError("not a PCX picture");
  if (bytes[kEncodingAt] > 1) throw IOCodecError("PCX: unknown encoding " + std::to_string(bytes[kEncodingAt]));
  PcxHeader header;
  header.version = bytes[kVersionAt];
  header.compressed = bytes[kEncodingAt] == 1;
  header.bitsPerPixel = bytes[kBitsAt];
  header.planes = bytes[kPlanesAt];
  if (!KnownLayout(header.planes, header.bitsPerPixel)) {
    throw IOCodecError("PCX: " + std::to_string(header.planes) + " planes of " + std::to_string(header.bitsPerPixel) +
                       " bits are not supported");
  }
  header.width = Extent(bytes, kXMinAt, kXMaxAt);
  header.height = Extent(bytes, kYMinAt, kYMaxAt);
  if (header.width <= 0 || header.height <= 0) throw IOCodecError("PCX: bad image size");
  header.bytesPerLine = GetLE16(bytes + kBytesPerLineAt);
  // Compared in bits, so partial bytes count: 10 pixels of 1 bit need 2 bytes, as one byte holds
  // only 8.
  if (std::int64_t{header.bytesPerLine} * 8 < std::int64_t{header.width} * header.bitsPerPixel) {
    throw IOCodecError("PCX: line length " + std::to_string(header.bytesPerLine) + " is too short for width " +
                       std::to_string(header.width));
  }
  header.dpiX = GetLE16(bytes + kDpiXAt);
  header.dpiY = GetLE16(bytes + kDpiYAt);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* rgb = bytes + kPaletteAt + 3 * i;
    // The file stores red first, while the triple is initialised blue first.
    header.palette[static_cast<std::size_t>(i)] = RgbTriple{rgb[2], rgb[1], rgb[0]};
  }
  return header;
}

std::array<std::uint8_t, kPcxHeaderBytes> BuildPcxHeader(const PcxHeader& header) {
  std::vector<std::uint8_t> out = {kPcxManufacturer, header.version, static_cast<std::uint8_t>(header.compressed),
                                   static_cast<std::uint8_t>(header.bitsPerPixel)};
  PutLE16(out, 0);
  PutLE16(out, 0);
  PutLE16(out, static_cast<std::uint32_t>(header.width - 1));
  PutLE16(out, static_cast<std::uint32_t>(header.height - 1));
  PutLE16(out, static_cast<std::uint32_t>(header.dpiX));
  PutLE16(out, static_cast<std::uint32_t>(header.dpiY));
  for (const RgbTriple& colour : header.palette) out.insert(out.end(), {colour.r, colour.g, colour.b});
  // The fields so far fill 4 + 12 + 48 = 64 bytes, so this filler puts the plane count at offset
  // 65, where the parser reads it.
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(header.planes));
  PutLE16(out, static_cast<std::uint32_t>(header.bytesPerLine));
  PutLE16(out, 1);  // palette information: colour or black and white
  std::array<std::uint8_t, kPcxHeaderBytes> bytes{};
  // Only 70 bytes were appended; the rest of the array stays zero.
  std::copy(out.begin(), out.end(), bytes.begin());
  return bytes;
}

}  // namespace vorn
