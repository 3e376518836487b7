// Decoding a PNG image held in memory (an icon's embedded picture) into
// 8-bit blue, green, red, alpha pixels, whatever the PNG's own depth,
// palette or transparency. Pure function on its input; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

struct BgraPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // width x height x 4, top row first

  const std::uint8_t* Row(int y) const { return bgra.data() + static_cast<std::size_t>(y) * width * 4; }
};

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Throws IOCodecError with libpng's message when the data is not a valid
// PNG, or when it announces more than kMaxImagePixels pixels.
BgraPixels DecodePngBytes(const std::uint8_t* data, std::size_t size);

}  // namespace vorn
