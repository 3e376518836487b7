/*
 * Answers which codec serves a file name. The name is reduced to its lower-cased extension, the
 * first codec listing that extension is taken, and its reader or writer is handed out, with
 * nullptr as the answer when there is none.
 */
#include "operations/io/codec_registry.h"

#include <algorithm>

namespace vorn {

void IOCodecRegistry::Add(const IOCodec& codec) {
  for (const std::string& extension : codec.extensions) {
    // The earlier codec loses only this extension and stays in the list, perhaps with none left.
    // Find can then not reach it, but Codecs() still shows it.
    for (IOCodec& existing : codecs_) std::erase(existing.extensions, extension);
  }
  codecs_.push_back(codec);
}

const IOCodec* IOCodecRegistry::Find(const std::string& extension) const {
  if (extension.empty()) return nullptr;
  for (const IOCodec& codec : codecs_) {
    if (std::ranges::find(codec.extensions, extension) != codec.extensions.end()) return &codec;
  }
  return nullptr;
}

const IOCodecRegistry& CodecRegistry() {
  static const IOCodecRegistry registry = [] {
    IOCodecRegistry built;
    RegisterBuiltinCodecs(built);
    return built;
  }();
  return registry;
}

std::string ExtensionOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = fileName.find_last_of('.');
  // A dot in a folder name does not count: in "a.b/c" the dot is at 1 but the name starts at 4.
  if (dot == std::string::npos || dot < nameStart) return {};
  std::string extension = fileName.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

IOReader FindReader(const std::string& fileName, IOFileType* fileType) {
  const IOCodec* codec = CodecRegistry().Find(ExtensionOf(fileName));
  if (codec == nullptr || codec->reader == nullptr) return nullptr;
  if (fileType != nullptr) *fileType = codec->fileType;
  return codec->reader;
}

IOWriter FindWriter(const std::string& fileName) {
  const IOCodec* codec = CodecRegistry().Find(ExtensionOf(fileName));
  return codec == nullptr ? nullptr : codec->writer;
}

}  // namespace vorn
