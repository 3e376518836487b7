/*
 * Binds the JPEG XL file type to its reader and writer.
 */
#include "operations/io/codec_module.h"
#include "operations/io/jxl/jxl_codec.h"

VORN_CODEC_MODULE({vorn::IOFileType::ioJXL, vorn::ReadJxl, vorn::WriteJxl})
