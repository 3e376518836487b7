// The parts of the GIF codec (gif_codec.cpp registers them). Both follow
// the codec contract of codec.h; giflib reports errors as codes, which
// become the aborted flag's reason, and never prints.
#pragma once

#include <vector>

#include "operations/io/codec.h"

namespace vorn {

// The first frame on the logical screen; pixels the frame leaves
// uncovered or marks transparent become transparent alpha.
void ReadGif(IOReadContext& ctx);
// One frame of at most 256 colours (two for a 1-bit buffer); alpha below
// half becomes the transparent colour.
void WriteGif(IOWriteContext& ctx);

// The order in which a frame stores its rows: top to bottom, or for an
// interlaced frame every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
std::vector<int> GifRowOrder(int height, bool interlaced);

}  // namespace vorn
