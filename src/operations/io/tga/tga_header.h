// The 18-byte header of a Targa file, parsed into checked values and built
// back, and the TGA 2.0 footer that points at the extension area.
//
// ParseTgaHeader accepts exactly the variants the reader decodes:
// colour-mapped (8 or 16-bit indices into 15, 16, 24 or 32-bit entries),
// true colour (15, 16, 24, 32 bits) and grey (8 bits, or 16 with alpha),
// each uncompressed or run-length coded, from any of the four corners. Other
// variants, and a colour map it cannot size, throw IOCodecError.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorn {

inline constexpr int kTgaHeaderBytes = 18;
inline constexpr int kTgaFooterBytes = 26;
inline constexpr int kTgaMaxRun = 128;

enum class TgaKind { ColourMapped, TrueColour, Grey };

struct TgaHeader {
  int idLength = 0;
  bool hasColourMap = false;
  TgaKind kind = TgaKind::TrueColour;
  bool runLength = false;
  int mapFirst = 0;  // palette index of the first stored entry
  int mapLength = 0;
  int mapEntryBits = 0;
  int width = 0;
  int height = 0;
  int pixelBits = 24;
  int alphaBits = 0;  // attribute bits per pixel, from the descriptor
  bool rightToLeft = false;
  bool topDown = false;

  int PixelBytes() const { return (pixelBits + 7) / 8; }
  int MapEntryBytes() const { return (mapEntryBits + 7) / 8; }
  std::int64_t MapBytes() const { return hasColourMap ? std::int64_t{mapLength} * MapEntryBytes() : 0; }
};

TgaHeader ParseTgaHeader(const std::uint8_t* bytes);
std::array<std::uint8_t, kTgaHeaderBytes> BuildTgaHeader(const TgaHeader& header);

// Alpha use declared by a TGA 2.0 extension area.
enum class TgaAttributes { Undeclared, NoAlpha, Alpha };

struct TgaExtension {
  TgaAttributes attributes = TgaAttributes::Undeclared;
  std::string author;
};

}  // namespace vorn
