// One PCX picture: the whole of a .pcx file, one page of a .dcx file.
//
// ReadPcxPage decodes the picture stored in [start, end) of the input into
// ctx.Bitmap() (ieBW1 for 1-bit pictures, ieRGB24 for the rest) and fills
// the parameters (depth, resolution from the header, 300 where a field is
// 0, PCX version and compression). WritePcxPage appends a picture of
// ctx.Bitmap() to the output: 1 bit for bilevel pictures, 8-bit palette
// when the parameters ask for one sample per pixel, else 24-bit; run-length
// coded when PCX_Compression is set. Both report failures as the codec
// contract says (IOCodecError or ctx.Fail).
#pragma once

#include <cstdint>

#include "operations/io/codec.h"

namespace vorn {

void ReadPcxPage(IOReadContext& ctx, std::int64_t start, std::int64_t end);
void WritePcxPage(IOWriteContext& ctx);

}  // namespace vorn
