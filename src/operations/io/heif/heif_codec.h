// HEIF and HEIC (.heic, .heif) through libheif, read only: the primary
// picture as stored (rotation and mirroring left to the EXIF orientation,
// as for JPEG), reduced to 8 bits per channel, with alpha, EXIF and ICC
// profile. Built as the codec module "heif" (heif_module.cpp).
#pragma once

#include "operations/io/codec.h"

namespace vorn {

void ReadHeif(IOReadContext& ctx);

}  // namespace vorn
