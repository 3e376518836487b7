// Allocation guard for compressed pixel data.
//
// A run-length coded file of a few bytes can announce a picture of
// hundreds of megapixels. Each format's best compression ratio gives the
// fewest bytes its data can take; a file that holds far less than that
// cannot hold the picture and is refused before anything is allocated,
// while a file that was merely cut short still shows its first rows.
#pragma once

#include <cstdint>

#include "operations/io/codec.h"

namespace vorn {

// Like IOReadContext::AllocateImage, after checking `minBytesPerRow` x
// `height` (the least the data can take, starting at the input's current
// position) against the bytes left in the file. Throws IOCodecError.
void AllocateCompressedImage(IOReadContext& ctx, int width, int height, TIEPixelKind kind, std::int64_t minBytesPerRow);

}  // namespace vorn
