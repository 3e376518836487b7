// JPEG 2000 through OpenJPEG: the JP2 file format (.jp2) and the bare code
// stream (.j2k .jpc .j2c) are two rows of the format table.
#include "operations/io/codec_registry.h"
#include "operations/io/jpeg2000/jpeg2000_parts.h"

namespace vorn {

void RegisterJpeg2000Codec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioJP2, {".jp2"}, ReadJpeg2000, WriteJpeg2000});
  registry.Add({IOFileType::ioJ2K, {".j2k", ".jpc", ".j2c"}, ReadJpeg2000, WriteJpeg2000});
}

}  // namespace vorn
