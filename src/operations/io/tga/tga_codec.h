// The Targa reader and writer, registered for .tga .targa .vda .icb .vst
// .win by tga_codec.cpp.
//
// ReadTga decodes every variant ParseTgaHeader accepts into ieRGB24, with
// an alpha channel when the file carries one that is in use. The format has
// no resolution, so loads give 300 x 300. WriteTga writes bottom-up rows:
// 32 bits with alpha; 8-bit grey for bilevel pictures, and for pictures of
// grey levels only whose parameters ask for one sample or one bit; else 24
// bits. Run-length coded when TGA_Compressed is set, with TGA_Descriptor as
// the image ID.
#pragma once

#include "operations/io/codec.h"

namespace vorn {

void ReadTga(IOReadContext& ctx);
void WriteTga(IOWriteContext& ctx);

}  // namespace vorn
