/*
 * Turns the raw header bytes into a checked TgaHeader and builds such bytes back from one. Parsing
 * first rejects unknown map types and interleaved rows, then fills the fields, and runs the depth
 * and colour map checks last because they compare fields with each other. The reader sizes its
 * buffers from the checked values. Building checks nothing, so its caller must supply values that
 * fit the fields.
 */
#include "operations/io/tga/tga_header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

// Byte offsets of the header fields.
enum : int {
  kIdLengthAt = 0,
  kMapTypeAt = 1,
  kImageTypeAt = 2,
  kMapFirstAt = 3,
  kMapLengthAt = 5,
  kMapEntryBitsAt = 7,
  // Bytes 8 to 11, passed over here, are the x and y origin, which parsing ignores.
  kWidthAt = 12,
  kHeightAt = 14,
  kPixelBitsAt = 16,
  kDescriptorAt = 17,
};

enum : std::uint8_t {
  kRightToLeftBit = 0x10,
  kTopDownBit = 0x20,
  kInterleaveBits = 0xC0,
  kAlphaBitsMask = 0x0F,
  // Belongs to the image type byte; the masks above apply to the descriptor.
  kRunLengthTypeBit = 8,
};

bool IsEntryDepth(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Clearing the run-length bit folds 9, 10 and 11 onto 1, 2 and 3, so type 10 is run-length true
// colour. Type 0 and values with other bits set throw.
TgaKind KindOfType(int imageType) {
  switch (imageType & ~kRunLengthTypeBit) {
    case 1: return TgaKind::ColourMapped;
    case 2: return TgaKind::TrueColour;
    case 3: return TgaKind::Grey;
    default: throw IOCodecError("TGA: image type " + std::to_string(imageType) + " is not supported");
  }
}

// No accepted depth needs more than 4 bytes a pixel, which the reader's one-pixel packet buffer
// relies on.
void CheckPixelDepth(const TgaHeader& header) {
  const int bits = header.pixelBits;
  bool valid = false;
  switch (header.kind) {
    case TgaKind::ColourMapped: valid = bits == 8 || bits == 16; break;
    case TgaKind::TrueColour: valid = IsEntryDepth(bits); break;
    case TgaKind::Grey: valid = bits == 8 || bits == 16; break;
  }
  if (!valid) throw IOCodecError("TGA: " + std::to_string(bits) + "-bit pixels do not fit the image type");
}

// A map that is flagged but has no entries passes for true colour and grey: MapBytes() is then 0
// and nothing has to be skipped.
void CheckColourMap(const TgaHeader& header) {
  if (header.kind == TgaKind::ColourMapped && (!header.hasColourMap || header.mapLength == 0)) {
    throw IOCodecError("TGA: colour-mapped image without a colour map");
  }
  // An unused map is skipped, which needs its entry size too.
  if (header.hasColourMap && header.mapLength > 0 && !IsEntryDepth(header.mapEntryBits)) {
    throw IOCodecError("TGA: colour map entries of " + std::to_string(header.mapEntryBits) + " bits");
  }
}

}  // namespace

// Reads kTgaHeaderBytes bytes without a length check, so the caller must have read them all.
TgaHeader ParseTgaHeader(const std::uint8_t* bytes) {
  const int mapType = bytes[kMapTypeAt];
  if (mapType > 1) throw IOCodecError("TGA: unknown colour map type " + std::to_string(mapType));
  const int imageType = bytes[kImageTypeAt];
  const std::uint8_t descriptor = bytes[kDescriptorAt];
  if ((descriptor & kInterleaveBits) != 0) throw IOCodecError("TGA: interleaved rows are not supported");
  TgaHeader header;
  header.idLength = bytes[kIdLengthAt];
  header.hasColourMap = mapType == 1;
  header.kind = KindOfType(imageType);
  header.runLength = (imageType & kRunLengthTypeBit) != 0;
  header.mapFirst = GetLE16(bytes + kMapFirstAt);
  header.mapLength = GetLE16(bytes + kMapLengthAt);
  header.mapEntryBits = bytes[kMapEntryBitsAt];
  header.width = GetLE16(bytes + kWidthAt);
  header.height = GetLE16(bytes + kHeightAt);
  header.pixelBits = bytes[kPixelBitsAt];
  header.alphaBits = descriptor & kAlphaBitsMask;
  header.rightToLeft = (descriptor & kRightToLeftBit) != 0;
  header.topDown = (descriptor & kTopDownBit) != 0;
  CheckPixelDepth(header);
  CheckColourMap(header);
  return header;
}

std::array<std::uint8_t, kTgaHeaderBytes> BuildTgaHeader(const TgaHeader& header) {
  const int baseType = header.kind == TgaKind::ColourMapped ? 1 : header.kind == TgaKind::TrueColour ? 2 : 3;
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(header.idLength),
                                   static_cast<std::uint8_t>(header.hasColourMap),
                                   static_cast<std::uint8_t>(baseType | (header.runLength ? kRunLengthTypeBit : 0))};
  PutLE16(out, static_cast<std::uint32_t>(header.mapFirst));
  PutLE16(out, static_cast<std::uint32_t>(header.hasColourMap ? header.mapLength : 0));
  out.push_back(static_cast<std::uint8_t>(header.hasColourMap ? header.mapEntryBits : 0));
  PutLE16(out, 0);  // x origin
  // The y origin is the height when the first row is the top one, else 0.
  PutLE16(out, header.topDown ? static_cast<std::uint32_t>(header.height) : 0);
  PutLE16(out, static_cast<std::uint32_t>(header.width));
  PutLE16(out, static_cast<std::uint32_t>(header.height));
  out.push_back(static_cast<std::uint8_t>(header.pixelBits));
  out.push_back(static_cast<std::uint8_t>((header.alphaBits & kAlphaBitsMask) | (header.topDown ? kTopDownBit : 0) |
                                          (header.rightToLeft ? kRightToLeftBit : 0)));
  // The pushes above add up to exactly 18 bytes (3 + 2 + 2 + 1 + 8 + 2); a further field would
  // make the copy overrun the array.
  std::array<std::uint8_t, kTgaHeaderBytes> bytes{};
  std::copy(out.begin(), out.end(), bytes.begin());
  return bytes;
}

}  // namespace vorn
