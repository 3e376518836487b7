/*
 * Registers the JPEG reader and writer under their file extensions and maps the DCT parameter to
 * libjpeg's constant, with JDCT_ISLOW for any other value.
 */
#include "operations/io/jpeg/jpeg_codec.h"

#include "operations/io/codec_registry.h"

namespace vorn {

J_DCT_METHOD DctMethodOf(IOJPEGDCTMethod method) {
  switch (method) {
    case IOJPEGDCTMethod::ioJPEG_IFAST: return JDCT_IFAST;
    case IOJPEGDCTMethod::ioJPEG_FLOAT: return JDCT_FLOAT;
    default: return JDCT_ISLOW;
  }
}

void RegisterJpegCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioJPEG, {".jpg", ".jpeg", ".jpe"}, ReadJpeg, WriteJpeg});
}

}  // namespace vorn
