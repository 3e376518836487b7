// TIOCodecRegistry: lower-cased extension -> codec, the format table.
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

class TIOCodecRegistry {
 public:
  // A later codec for an extension already present replaces the earlier.
  void Add(const TIOCodec& codec);
  // `extension` as ExtensionOf returns it (lower case, with the dot).
  const TIOCodec* Find(const std::string& extension) const;
  const std::vector<TIOCodec>& Codecs() const { return codecs_; }

 private:
  std::vector<TIOCodec> codecs_;
};

// The registry with every built-in codec.
const TIOCodecRegistry& CodecRegistry();

// Calls each codec's registration function (codec_list.cpp).
void RegisterBuiltinCodecs(TIOCodecRegistry& registry);

// From the last dot of the last path component on, dot included, with
// ASCII letters lower-cased; empty when that component has no dot.
std::string ExtensionOf(const std::string& fileName);

// The reader (or writer) for a file name, or nullptr.
TIOReader FindReader(const std::string& fileName, TIOFileType* fileType = nullptr);
TIOWriter FindWriter(const std::string& fileName);

}  // namespace vorn
