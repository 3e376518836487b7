// Windows and OS/2 bitmaps (.bmp .dib .rle): reader in bmp_reader.cpp,
// writer in bmp_writer.cpp.
#include "operations/io/bmp/bmp_format.h"
#include "operations/io/codec_registry.h"

namespace vorn {

void RegisterBmpCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioBMP, {".bmp", ".dib", ".rle"}, ReadBmp, WriteBmp});
}

}  // namespace vorn
