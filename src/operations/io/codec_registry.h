// IOCodecRegistry: lower-cased extension -> codec, the format table.
//
// The process-wide registry is built once, on first use (thread-safe), from
// RegisterBuiltinCodecs() in codec_list.cpp and is read-only afterwards, so
// any thread may look codecs up. The core never names a format: it asks the
// registry by extension.
#pragma once

#include <string>
#include <vector>

#include "operations/io/codec.h"

namespace vorn {

class IOCodecRegistry {
 public:
  // A later codec for an extension already present replaces the earlier.
  void Add(const IOCodec& codec);
  // `extension` as ExtensionOf returns it (lower case, with the dot).
  const IOCodec* Find(const std::string& extension) const;
  const std::vector<IOCodec>& Codecs() const { return codecs_; }

 private:
  std::vector<IOCodec> codecs_;
};

// The registry with every built-in codec.
const IOCodecRegistry& CodecRegistry();

// Calls each codec's registration function (codec_list.cpp).
void RegisterBuiltinCodecs(IOCodecRegistry& registry);

// From the last dot of the last path component on, dot included, with
// ASCII letters lower-cased; empty when that component has no dot.
std::string ExtensionOf(const std::string& fileName);

// The reader (or writer) for a file name, or nullptr.
IOReader FindReader(const std::string& fileName, IOFileType* fileType = nullptr);
IOWriter FindWriter(const std::string& fileName);

}  // namespace vorn
