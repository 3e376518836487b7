/*
 * Ties the WebP reader and writer to the ioWEBP file type through the codec module macro.
 */
#include "operations/io/codec_module.h"
#include "operations/io/webp/webp_codec.h"

VORN_CODEC_MODULE({vorn::IOFileType::ioWEBP, vorn::ReadWebp, vorn::WriteWebp})
