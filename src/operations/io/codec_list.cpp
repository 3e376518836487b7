// The built-in formats. Adding a format: write its codec file with a
// Register...Codec function, declare it here and call it below.
#include "operations/io/codec_registry.h"

namespace vorn {

void RegisterBmpCodec(IOCodecRegistry& registry);
void RegisterIcoCodec(IOCodecRegistry& registry);
void RegisterJpegCodec(IOCodecRegistry& registry);
void RegisterPcxCodec(IOCodecRegistry& registry);
void RegisterPngCodec(IOCodecRegistry& registry);
void RegisterPnmCodec(IOCodecRegistry& registry);
void RegisterTgaCodec(IOCodecRegistry& registry);
void RegisterTiffCodec(IOCodecRegistry& registry);
void RegisterWbmpCodec(IOCodecRegistry& registry);
void RegisterGifCodec(IOCodecRegistry& registry);
void RegisterPostScriptPdfCodec(IOCodecRegistry& registry);
void RegisterAviCodec(IOCodecRegistry& registry);
void RegisterRawCodec(IOCodecRegistry& registry);
void RegisterMetafileCodec(IOCodecRegistry& registry);
void RegisterJpeg2000Codec(IOCodecRegistry& registry);

void RegisterBuiltinCodecs(IOCodecRegistry& registry) {
  RegisterBmpCodec(registry);
  RegisterIcoCodec(registry);
  RegisterJpegCodec(registry);
  RegisterPcxCodec(registry);
  RegisterPngCodec(registry);
  RegisterPnmCodec(registry);
  RegisterTgaCodec(registry);
  RegisterTiffCodec(registry);
  RegisterWbmpCodec(registry);
  RegisterGifCodec(registry);
  RegisterPostScriptPdfCodec(registry);
  RegisterAviCodec(registry);
  RegisterRawCodec(registry);
  RegisterMetafileCodec(registry);
  RegisterJpeg2000Codec(registry);
}

}  // namespace vorn
