// The parts of the JPEG 2000 codec (jpeg2000_codec.cpp registers them for
// the JP2 file format and for bare code streams). Both follow the codec
// contract of codec.h.
#pragma once

#include "operations/io/codec.h"

namespace vorn {

void ReadJpeg2000(IOReadContext& ctx);
// ".jp2" names a JP2 file (with the DPI in its resolution box), the other
// extensions a bare code stream. J2000_Rate 1 (or more) is lossless; a
// smaller rate keeps that fraction of the bits with the irreversible wavelet.
void WriteJpeg2000(IOWriteContext& ctx);

}  // namespace vorn
