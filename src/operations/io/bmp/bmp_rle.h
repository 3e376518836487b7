// Run-length coding of BMP pixel indices (RLE8 at 8 bits, RLE4 at 4 bits).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vorn {

// Receives each decoded row as `width` palette indices; rows come in file
// order (0 = bottom row), each exactly once.
using BmpRowSink = std::function<void(int fileRow, const std::uint8_t* indices)>;

// Decodes `data` for a width x height picture. Pixels the stream skips
// (deltas, early end of line or of bitmap) are index 0; runs past the right
// edge are clipped. Returns false when the data ends before the picture
// does; the rows reached so far, the last one partly, have been delivered.
bool DecodeBmpRle(const std::vector<std::uint8_t>& data, int width, int height, int bitCount, const BmpRowSink& sink);

// Appends one row of indices, ended by an end-of-line code.
void EncodeBmpRleRow(const std::uint8_t* indices, int width, int bitCount, std::vector<std::uint8_t>& out);
// Appends the end-of-bitmap code.
void EndBmpRle(std::vector<std::uint8_t>& out);

}  // namespace vorn
