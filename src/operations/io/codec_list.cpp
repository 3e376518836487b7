// The built-in formats. Adding a format: write its codec file with a
// Register...Codec function, declare it here and call it below.
#include "operations/io/codec_registry.h"

namespace vorn {

void RegisterBmpCodec(TIOCodecRegistry& registry);
void RegisterIcoCodec(TIOCodecRegistry& registry);
void RegisterJpegCodec(TIOCodecRegistry& registry);
void RegisterPcxCodec(TIOCodecRegistry& registry);
void RegisterPngCodec(TIOCodecRegistry& registry);
void RegisterPnmCodec(TIOCodecRegistry& registry);
void RegisterTgaCodec(TIOCodecRegistry& registry);
void RegisterTiffCodec(TIOCodecRegistry& registry);
void RegisterWbmpCodec(TIOCodecRegistry& registry);
void RegisterGifCodec(TIOCodecRegistry& registry);
void RegisterPostScriptPdfCodec(TIOCodecRegistry& registry);
void RegisterAviCodec(TIOCodecRegistry& registry);
void RegisterRawCodec(TIOCodecRegistry& registry);
void RegisterMetafileCodec(TIOCodecRegistry& registry);
void RegisterJpeg2000Codec(TIOCodecRegistry& registry);

void RegisterBuiltinCodecs(TIOCodecRegistry& registry) {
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
