// Decoding an icon picture stored as a device-independent bitmap: 1, 4, 8,
// 24 or 32 bits, uncompressed, bottom-up, followed by the 1-bit AND mask.
//
// The colours go to ctx.Bitmap() (ieRGB24) and the transparency to its
// alpha channel: a 32-bit picture's own alpha, or the AND mask when the
// picture has none (or leaves it all zero). A 32-bit picture with real alpha
// needs no mask, so a missing mask is no fault there; everywhere else
// truncated data throws IOCodecError after the rows it could decode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "operations/io/codec.h"

namespace vorn {

// `picture` and `size` delimit the entry's bytes; `fileOffset` is where
// they start in ctx.Input().
void DecodeDibEntry(IOReadContext& ctx, const std::uint8_t* picture, std::size_t size, std::int64_t fileOffset);

}  // namespace vorn
