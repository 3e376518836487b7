/*
 * Adds one registry entry that ties six Targa extensions to ReadTga and WriteTga.
 */
#include "operations/io/tga/tga_codec.h"

#include "operations/io/codec_registry.h"

namespace vorn {

void RegisterTgaCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioTGA, {".tga", ".targa", ".vda", ".icb", ".vst", ".win"}, ReadTga, WriteTga});
}

}  // namespace vorn
