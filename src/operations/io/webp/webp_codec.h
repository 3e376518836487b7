// WebP (.webp) through libwebp: reader in webp_reader.cpp (a still picture,
// or an animation's first frame, with alpha, EXIF and ICC profile), writer
// in webp_writer.cpp (lossy at WEBP_Quality, or lossless). Built as the
// codec module "webp" (webp_module.cpp).
#pragma once

#include "operations/io/codec.h"

namespace vorn {

void ReadWebp(IOReadContext& ctx);
void WriteWebp(IOWriteContext& ctx);

}  // namespace vorn
