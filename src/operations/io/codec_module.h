// Codec modules: the contract between the program and a codec whose
// libraries are large and seldom needed (FFmpeg for AVI, LibRaw, the
// metafile renderers, cairo for PostScript and PDF).
//
// Such a codec lives in a shared library of ours, a module, that the program
// loads the first time a file of its format is read or written. Starting the
// program then maps none of those libraries: their relocations and page
// faults used to cost more than a whole small resize.
//
// Adding a codec as a module, in three places:
//
// 1. Its folder under operations/io holds readers and writers exactly as
//    codec.h describes, and, in one of its files, the table of what the
//    module offers:
//
//      VORN_CODEC_MODULE({IOFileType::ioAVI, ReadAvi, nullptr});
//
// 2. operations/io/CMakeLists.txt builds the folder as a module:
//
//      vorn_add_codec_module(avi FOLDER avi LIBS PkgConfig::VORN_FFMPEG)
//
//    giving modules/avi.so beside the executables in the build tree and
//    <prefix>/lib/vorn/modules/avi.so once installed. The folder stays out
//    of the vorn_io library.
// 3. codec_list.cpp registers the format under the module's name, with its
//    extensions and whether it reads and writes, so that choosing a codec by
//    file name never loads anything:
//
//      registry.Add(ModuleCodec<IOFileType::ioAVI>("avi", {".avi"}, IOModuleParts::reader));
//
// A module links its own libraries only. What else it calls (the contexts,
// TIEBitmap, IOCodecError, the helpers of operations/io) it takes from the
// program that loads it, which exports its symbols for that
// (vorn_load_codec_modules in CMake): the buffer, the engine settings and
// the exception types stay one and the same. Module and program are built
// together; a module whose view of these types differs from the program's
// (another build) is refused, not called.
//
// Loading (codec_module_loader.h): on first use, once per process and
// thread-safe, from the folder named by the VORN_MODULE_DIR environment
// variable when set, else from modules/ beside the executable (the build
// tree), then the install tree's lib/vorn/modules. A module that cannot be
// found or loaded, or lacks the codec, makes that one read or write fail
// like a damaged file, with the reason ("codec module 'avi' not found in
// ..."); every other format works as before. Modules are never unloaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "operations/io/codec.h"

namespace vorn {

// Raised whenever the contract changes in a way the sizes below miss.
inline constexpr std::uint32_t kCodecModuleVersion = 1;

// What a module and the program must agree on before a codec is called.
struct IOModuleLayout {
  std::uint32_t version;
  std::uint32_t readContextSize;
  std::uint32_t writeContextSize;
  std::uint32_t bitmapSize;
  std::uint32_t paramsSize;
  friend bool operator==(const IOModuleLayout&, const IOModuleLayout&) = default;
};

inline constexpr IOModuleLayout kCodecModuleLayout{kCodecModuleVersion, sizeof(IOReadContext), sizeof(IOWriteContext),
                                                   sizeof(TIEBitmap), sizeof(TIOParamsVals)};

// One format of a module; nullptr where it does not read (or write).
struct IOModuleCodec {
  IOFileType fileType;
  IOReader reader;
  IOWriter writer;
};

struct IOCodecModuleTable {
  IOModuleLayout layout;
  const IOModuleCodec* codecs;
  std::size_t count;
};

// The one symbol a module exports.
inline constexpr const char* kCodecModuleEntry = "VornCodecModule";
using IOCodecModuleEntry = const IOCodecModuleTable* (*)();

// Defines the module's entry with its table; use once per module.
#define VORN_CODEC_MODULE(...)                                                                            \
  extern "C" __attribute__((visibility("default"))) const ::vorn::IOCodecModuleTable* VornCodecModule() { \
    static const ::vorn::IOModuleCodec codecs[] = {__VA_ARGS__};                                          \
    static const ::vorn::IOCodecModuleTable table{::vorn::kCodecModuleLayout, codecs, std::size(codecs)}; \
    return &table;                                                                                        \
  }

// Program side: a registry entry whose reader and writer load the module
// and hand over to its codec for `type`.
enum class IOModuleParts { reader, writer, readerAndWriter };

void ReadWithModule(IOFileType type, IOReadContext& ctx);
void WriteWithModule(IOFileType type, IOWriteContext& ctx);

template <IOFileType type>
void ReadWithModule(IOReadContext& ctx) {
  ReadWithModule(type, ctx);
}

template <IOFileType type>
void WriteWithModule(IOWriteContext& ctx) {
  WriteWithModule(type, ctx);
}

template <IOFileType type>
IOCodec ModuleCodec(const char* module, std::vector<std::string> extensions, IOModuleParts parts) {
  const bool reads = parts != IOModuleParts::writer;
  const bool writes = parts != IOModuleParts::reader;
  return IOCodec{type, std::move(extensions), reads ? &ReadWithModule<type> : nullptr,
                 writes ? &WriteWithModule<type> : nullptr, module};
}

}  // namespace vorn
