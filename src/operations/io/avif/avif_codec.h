// AVIF (.avif) through libavif and the AV1 codecs Debian builds it with:
// reader in avif_reader.cpp (the primary picture at 8, 10 or 12 bits,
// reduced to 8 bits per channel, with alpha, EXIF and ICC profile), writer
// in avif_writer.cpp (AVIF_Quality and AVIF_Speed, or lossless). Built as
// the codec module "avif" (avif_module.cpp).
#pragma once

#include <avif/avif.h>

#include <memory>
#include <string>

#include "operations/io/codec.h"

namespace vorn {

void ReadAvif(IOReadContext& ctx);
void WriteAvif(IOWriteContext& ctx);

struct AvifImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};
using AvifImagePtr = std::unique_ptr<avifImage, AvifImageDeleter>;

// "AVIF: <what>: <the library's reason>".
std::string AvifError(const char* what, avifResult result);

}  // namespace vorn
