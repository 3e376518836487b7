// The formats. Adding a format: write its codec file with a
// Register...Codec function, declare it here and call it below; or, for a
// codec module, add its line to RegisterModuleCodecs (codec_module.h).
#include "operations/io/codec_module.h"
#include "operations/io/codec_registry.h"

namespace vorn {

void RegisterBmpCodec(IOCodecRegistry& registry);
void RegisterIcoCodec(IOCodecRegistry& registry);
void RegisterJpegCodec(IOCodecRegistry& registry);
void RegisterPcxCodec(IOCodecRegistry& registry);
void RegisterPngCodec(IOCodecRegistry& registry);
void RegisterPnmCodec(IOCodecRegistry& registry);
void RegisterTgaCodec(IOCodecRegistry& registry);
void RegisterWbmpCodec(IOCodecRegistry& registry);
void RegisterGifCodec(IOCodecRegistry& registry);
void RegisterJpeg2000Codec(IOCodecRegistry& registry);

namespace {

// Formats whose libraries are loaded only when a file of theirs is read or
// written.
void RegisterModuleCodecs(IOCodecRegistry& registry) {
  using enum IOModuleParts;
  registry.Add(ModuleCodec<IOFileType::ioPS>("postscript", {".ps", ".eps"}, writer));
  registry.Add(ModuleCodec<IOFileType::ioPDF>("postscript", {".pdf"}, writer));
  registry.Add(ModuleCodec<IOFileType::ioAVI>("avi", {".avi"}, reader));
  registry.Add(ModuleCodec<IOFileType::ioRAW>(
      "raw", {".crw", ".cr2", ".nef", ".pef", ".raf", ".x3f", ".raw", ".bay", ".orf", ".mrw", ".srf", ".dcr"}, reader));
  registry.Add(ModuleCodec<IOFileType::ioWMF>("metafile", {".wmf"}, reader));
  registry.Add(ModuleCodec<IOFileType::ioEMF>("metafile", {".emf"}, reader));
  registry.Add(ModuleCodec<IOFileType::ioWEBP>("webp", {".webp"}, readerAndWriter));
  registry.Add(ModuleCodec<IOFileType::ioAVIF>("avif", {".avif"}, readerAndWriter));
  registry.Add(ModuleCodec<IOFileType::ioHEIF>("heif", {".heic", ".heif"}, reader));
  registry.Add(ModuleCodec<IOFileType::ioJXL>("jxl", {".jxl"}, readerAndWriter));
}

}  // namespace

void RegisterBuiltinCodecs(IOCodecRegistry& registry) {
  RegisterBmpCodec(registry);
  RegisterIcoCodec(registry);
  RegisterJpegCodec(registry);
  RegisterPcxCodec(registry);
  RegisterPngCodec(registry);
  RegisterPnmCodec(registry);
  RegisterTgaCodec(registry);
  // TIFF brings libtiff with a dozen compression libraries of its own.
  registry.Add(ModuleCodec<IOFileType::ioTIFF>("tiff", {".tif", ".tiff", ".fax", ".g3n", ".g3f"},
                                               IOModuleParts::readerAndWriter));
  RegisterWbmpCodec(registry);
  RegisterGifCodec(registry);
  RegisterModuleCodecs(registry);
  RegisterJpeg2000Codec(registry);
}

}  // namespace vorn
