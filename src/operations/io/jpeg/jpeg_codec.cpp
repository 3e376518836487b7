#include "operations/io/jpeg/jpeg_codec.h"

#include "operations/io/codec_registry.h"

namespace vorn {

J_DCT_METHOD DctMethodOf(TIOJPEGDCTMethod method) {
  switch (method) {
    case TIOJPEGDCTMethod::ioJPEG_IFAST: return JDCT_IFAST;
    case TIOJPEGDCTMethod::ioJPEG_FLOAT: return JDCT_FLOAT;
    default: return JDCT_ISLOW;
  }
}

void RegisterJpegCodec(TIOCodecRegistry& registry) {
  registry.Add({TIOFileType::ioJPEG, {".jpg", ".jpeg", ".jpe"}, ReadJpeg, WriteJpeg});
}

}  // namespace vorn
