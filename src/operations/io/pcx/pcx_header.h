// The 128-byte header of a PCX picture (the PCX file format, also each page
// of a DCX file), parsed into checked values and built back.
//
// ParsePcxHeader validates everything later code relies on: a known
// encoding, a plane and bit layout this program decodes, a positive size and
// a line length that holds a row. Failures throw IOCodecError.
#pragma once

#include <array>
#include <cstdint>

#include "engine/bitmap/pixel_kind.h"

namespace vorn {

inline constexpr int kPcxHeaderBytes = 128;
inline constexpr std::uint8_t kPcxManufacturer = 10;
inline constexpr std::uint8_t kPcxVersion5 = 5;  // the version with 256-colour palettes
inline constexpr std::uint8_t kPcxPaletteMarker = 0x0C;
// The 256-colour palette follows the pixel data: a marker byte and 256 RGB
// triplets at the very end of the picture.
inline constexpr int kPcxTrailerBytes = 1 + 256 * 3;

// How the planes and bits of a PCX picture make a pixel.
enum class PcxLayout {
  Bilevel,     // 1 plane x 1 bit
  Indexed,     // 1 plane x 2, 4 or 8 bits, or 2 to 4 planes x 1 bit: a palette index
  TrueColour,  // 3 planes x 8 bits: red, green, blue
};

struct PcxHeader {
  std::uint8_t version = kPcxVersion5;
  bool compressed = true;
  int bitsPerPixel = 8;  // per plane
  int planes = 3;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;  // per plane
  int dpiX = 0;
  int dpiY = 0;
  std::array<RgbTriple, 16> palette{};  // the header's 16-colour palette

  PcxLayout Layout() const;
  int IndexBits() const { return bitsPerPixel * planes; }
  int ScanlineBytes() const { return bytesPerLine * planes; }
};

PcxHeader ParsePcxHeader(const std::uint8_t* bytes);
std::array<std::uint8_t, kPcxHeaderBytes> BuildPcxHeader(const PcxHeader& header);

}  // namespace vorn
