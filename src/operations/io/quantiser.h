// Colour quantiser: reduces a picture to a palette of at most 16 or 256
// colours for the BMP and PNG writers.
//
// A picture that already has no more colours than asked keeps them exactly
// (so palette files round-trip pixel for pixel); otherwise libimagequant
// picks the palette and dithers. Pure function of its input; reads the
// buffer through Row(), so one thread at a time per buffer. Throws
// IOCodecError when the library refuses the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

struct PaletteColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

struct QuantisedImage {
  std::vector<PaletteColour> palette;
  std::vector<std::uint8_t> indices;  // width x height, top row first
  int width = 0;
  int height = 0;

  const std::uint8_t* IndexRow(int y) const { return indices.data() + static_cast<std::size_t>(y) * width; }
};

// `image` of any kind; `withAlpha` takes its alpha channel into account
// (otherwise every colour is opaque).
QuantisedImage QuantiseColours(TIEBitmap& image, int maxColours, bool withAlpha);

// The picture's own colours, sorted, when it has at most `maxColours`;
// false (and `result` unspecified) otherwise.
bool ExactColours(TIEBitmap& image, int maxColours, bool withAlpha, QuantisedImage& result);

}  // namespace vorn
