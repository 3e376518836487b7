// JPEG XL (.jxl) through libjxl: reader in jxl_reader.cpp (the picture as
// stored, 8 bits per channel, with alpha, the Exif box and the colour
// profile), writer in jxl_writer.cpp (JXL_Distance; 0 is lossless). Built
// as the codec module "jxl" (jxl_module.cpp).
#pragma once

#include "operations/io/codec.h"

namespace vorn {

void ReadJxl(IOReadContext& ctx);
void WriteJxl(IOWriteContext& ctx);

}  // namespace vorn
