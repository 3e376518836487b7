/*
 * Registers HEIF as a read-only format, with ReadHeif as its reader.
 */
#include "operations/io/codec_module.h"
#include "operations/io/heif/heif_codec.h"

VORN_CODEC_MODULE({vorn::IOFileType::ioHEIF, vorn::ReadHeif, nullptr})
