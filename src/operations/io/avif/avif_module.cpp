/*
 * Declares the AVIF codec module with its reader and writer, and words libavif's result codes for
 * error messages.
 */
#include "operations/io/avif/avif_codec.h"
#include "operations/io/codec_module.h"

namespace vorn {

std::string AvifError(const char* what, avifResult result) {
  return std::string("AVIF: ") + what + ": " + avifResultToString(result);
}

}  // namespace vorn

VORN_CODEC_MODULE({vorn::IOFileType::ioAVIF, vorn::ReadAvif, vorn::WriteAvif})
