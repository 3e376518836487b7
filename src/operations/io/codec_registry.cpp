#include "operations/io/codec_registry.h"

#include <algorithm>

namespace vorn {

void TIOCodecRegistry::Add(const TIOCodec& codec) {
  for (const std::string& extension : codec.extensions) {
    for (TIOCodec& existing : codecs_) std::erase(existing.extensions, extension);
  }
  codecs_.push_back(codec);
}

const TIOCodec* TIOCodecRegistry::Find(const std::string& extension) const {
  if (extension.empty()) return nullptr;
  for (const TIOCodec& codec : codecs_) {
    if (std::ranges::find(codec.extensions, extension) != codec.extensions.end()) return &codec;
  }
  return nullptr;
}

const TIOCodecRegistry& CodecRegistry() {
  static const TIOCodecRegistry registry = [] {
    TIOCodecRegistry built;
    RegisterBuiltinCodecs(built);
    return built;
  }();
  return registry;
}

std::string ExtensionOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return {};
  std::string extension = fileName.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

TIOReader FindReader(const std::string& fileName, TIOFileType* fileType) {
  const TIOCodec* codec = CodecRegistry().Find(ExtensionOf(fileName));
  if (codec == nullptr || codec->reader == nullptr) return nullptr;
  if (fileType != nullptr) *fileType = codec->fileType;
  return codec->reader;
}

TIOWriter FindWriter(const std::string& fileName) {
  const TIOCodec* codec = CodecRegistry().Find(ExtensionOf(fileName));
  return codec == nullptr ? nullptr : codec->writer;
}

}  // namespace vorn
